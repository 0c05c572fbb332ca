#!/usr/bin/python3
"""What assistive tools read of the running program, through the accessibility
bus (AT-SPI), as Orca does; and each dialog used to its end with keys alone.

Run by accessibility.sh inside its own session and accessibility buses, with
the program started. Prints one "ok"/"FAIL" line per check; exits 1 on any
failure."""
import os
import subprocess
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402

failures = 0
work = sys.argv[1]


def check(what, condition, detail=''):
    global failures
    print(('ok   - ' if condition else 'FAIL - ') + what + ('' if condition else '  [%s]' % detail))
    if not condition:
        failures += 1


def keys(*names):
    subprocess.run(['xdotool', 'key', '--delay', '60'] + list(names), check=False)
    pump(0.4)


def type_text(text):
    subprocess.run(['xdotool', 'type', '--delay', '15', text], check=False)
    pump(0.3)


def pump(seconds):
    """Lets events arrive while waiting."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def walk(node, depth=0):
    yield node
    if depth < 25:
        for child in children(node):
            yield from walk(child, depth + 1)


def find(root, role=None, name=None, predicate=None):
    for node in walk(root):
        try:
            if role and node.get_role_name() != role:
                continue
            if name is not None and node.get_name() != name:
                continue
            if predicate and not predicate(node):
                continue
            return node
        except GLib.Error:
            continue
    return None


def text_of(node):
    face = node.get_text_iface() if node else None
    return face.get_text(0, face.get_character_count()) if face else None


def states(node):
    return node.get_state_set()


def showing(node):
    return states(node).contains(Atspi.StateType.SHOWING)


def application():
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_name() == 'Scrivane':
                return app
        time.sleep(0.1)
    return None


def wait_for(found, seconds=10):
    """What found() gives once it gives something, or None after the time
    given: a loaded machine may take seconds to show a window."""
    for _ in range(int(seconds * 10)):
        node = found()
        if node is not None:
            return node
        pump(0.1)
    return None


def menu(menu_key, entry_key):
    """Opens a menu by its access key and takes an entry by its own once the
    menu is shown (or after three seconds): an entry's key pressed before
    would go to the text."""
    keys(menu_key)
    wait_for(lambda: next((n for n in children(app)
                           if n.get_role_name() in ('menu', 'popup menu') and showing(n)), None), 3)
    keys(entry_key)


def top_window(app, name):
    """A shown top-level window of the program, by its title."""
    for _ in range(100):
        for node in children(app):
            if node.get_name() == name and showing(node):
                return node
        pump(0.1)
    return None


def labelled(node):
    if node.get_name():
        return True
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            return True
    return False


def check_dialog(what, dialog, needs_default=True):
    """Every field labelled, every button named, the default button exposed."""
    check(what + ': shown', dialog is not None)
    if dialog is None:
        return
    unnamed, unlabelled, defaults = [], [], []
    for node in walk(dialog):
        if not showing(node):
            continue
        role = node.get_role_name()
        if role in ('push button', 'toggle button', 'check box', 'radio button') and not node.get_name():
            unnamed.append(role)
        if role in ('text', 'combo box', 'spin button', 'password text') and not labelled(node):
            # the edit field of a labelled combo box is labelled by its box
            parent = node.get_parent()
            if not (parent and parent.get_role_name() == 'combo box' and labelled(parent)):
                unlabelled.append(role)
        if states(node).contains(Atspi.StateType.IS_DEFAULT):
            defaults.append(node.get_name())
    check(what + ': every button named', not unnamed, unnamed)
    check(what + ': every field labelled', not unlabelled, unlabelled)
    if needs_default:
        check(what + ': a default button exposed', len(defaults) >= 1, defaults)


app = application()
check('the program is on the accessibility bus', app is not None)
if app is None:
    sys.exit(1)
main = top_window(app, ':: Karvelo :: Scrivane Edition 2006')
check('the main window', main is not None)

# Menu entries: the caption alone, the shortcut as the key binding.
entry = find(main, 'menu item', 'Nouveau document')
check('menu entry named by its caption alone', entry is not None)
if entry is not None:
    action = entry.get_action_iface()
    bindings = [action.get_key_binding(i) for i in range(action.get_n_actions())]
    check('its key binding is its shortcut', any('Ctrl+N' in b for b in bindings), bindings)
check('no menu entry name holds a tab',
      find(main, 'menu item', predicate=lambda n: '\t' in (n.get_name() or '')) is None)

# The format boxes: the label as name, the choice as text, the items reachable.
for label, choice, item in (('Police', 'Arial', 'Liberation Sans'), ('Taille', None, '12'), ('Couleur', 'Noir', 'Rouge')):
    box = find(main, 'combo box', label)
    check('box "%s" named after its label' % label, box is not None)
    if box is None:
        continue
    shown = text_of(box)
    check('box "%s" exposes its choice as its text' % label, bool(shown) and (choice is None or shown == choice), shown)
    check('box "%s" lists its items' % label, find(box, 'list item', item) is not None)

# The status bar: its name carries the hint under the pointer, announced as a change.
status = find(main, 'status bar')
changes = []
listener = Atspi.EventListener.new(lambda event: changes.append(event.source.get_name()))
listener.register('object:property-change:accessible-name')
button = find(main, 'push button', 'Nouveau')
extents = button.get_extents(Atspi.CoordType.SCREEN)
subprocess.run(['xdotool', 'mousemove', str(extents.x + extents.width // 2), str(extents.y + extents.height // 2)])
pump(1.5)
check('the status bar reads the hint under the pointer', status.get_name() == 'Créer un nouveau fichier', status.get_name())
check('and announces it as a change', 'Créer un nouveau fichier' in changes, changes)
subprocess.run(['xdotool', 'mousemove', '5', '900'])

# The character's window: named, and says what it reads.
character = find(app, predicate=lambda n: (n.get_name() or '').startswith('Robby'))
check('the character window has a name', character is not None and 'lit le texte' in character.get_name(),
      character and character.get_name())
check('and says it is reading nothing', character is not None and character.get_description() == 'Ne lit rien')

# Its menu, opened by a right click, is read with its entries.
if character is not None:
    box = character.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    # On the character's body (between its legs, the click would reach the window below).
    subprocess.run(['xdotool', 'mousemove', str(box.x + box.width // 2), str(box.y + box.height - 70),
                    'click', '3'])
    robby_menu = wait_for(lambda: find(app, predicate=lambda n: n.get_name() == 'Menu de Robby' and showing(n)), 5)
    entries = [n.get_name() for n in children(robby_menu)] if robby_menu else []
    check("the character's open menu is read with its entries",
          entries == ['Arrêter la lecture', 'Revenir à sa place'], entries)
    keys('Escape')
    check("and goes when it closes",
          find(app, predicate=lambda n: n.get_name() == 'Menu de Robby' and showing(n)) is None)

editor = find(main, 'text', 'Document')
subprocess.run(['xdotool', 'mousemove', '400', '400', 'click', '1'])
pump(0.3)

# Find, with keys alone: type, Enter finds, Escape closes.
type_text('un deux trois deux')
keys('ctrl+Home', 'ctrl+f')
check_dialog('find dialog', top_window(app, 'Rechercher'))
type_text('deux')
keys('Return', 'Escape')
selection = editor.get_text_iface().get_selection(0)
check('find by keys alone selects the word', (selection.start_offset, selection.end_offset) == (3, 7),
      (selection.start_offset, selection.end_offset))

# Replace, with keys alone: both fields, then "Remplacer tout" by its access key.
menu('alt+r', 'h')
check_dialog('replace dialog', top_window(app, 'Remplacer'))
keys('ctrl+a')
type_text('deux')
keys('Tab')
type_text('2')
keys('alt+t')
pump(0.5)
box = top_window(app, 'Karvelo Scrivane 2006') or top_window(app, 'Information')
if box is not None:
    check_dialog('the replace count box', box)
    keys('Return')
keys('Escape')
check('replace all by keys alone', text_of(editor) == 'un 2 trois 2', text_of(editor))

# Save as, with keys alone.
menu('alt+f', 'r')
check_dialog('save dialog', wait_for(lambda: find(app, predicate=lambda n: n.get_role_name() in ('dialog', 'frame')
                                                   and showing(n) and 'Enregistrer' in (n.get_name() or ''))))
type_text(os.path.join(work, 'clavier.rtf'))
keys('Return')
pump(0.5)
check('save as by keys alone writes the file', os.path.exists(os.path.join(work, 'clavier.rtf')))

# Open, with keys alone.
with open(os.path.join(work, 'autre.txt'), 'w') as other:
    other.write('ouvert au clavier')
keys('ctrl+o')
check_dialog('open dialog', wait_for(lambda: find(app, predicate=lambda n: n.get_role_name() in ('dialog', 'frame')
                                                   and showing(n) and 'Ouvrir' in (n.get_name() or ''))))
type_text(os.path.join(work, 'autre.txt'))
keys('Return')
pump(0.5)
check('open by keys alone', text_of(editor) == 'ouvert au clavier', text_of(editor))

# The question about unsaved changes, with keys alone.
type_text(' et plus')
keys('ctrl+n')
question = top_window(app, 'Karvelo Scrivane 2006')
check_dialog('the question about unsaved changes', question)
keys('Escape')
check('Escape keeps the changes', 'et plus' in text_of(editor), text_of(editor))
keys('ctrl+n')
keys('alt+n')
check('"Ne pas enregistrer" by its access key goes on', text_of(editor) == '', text_of(editor))

# Page set-up, with keys alone.
def shown_dialog():
    """The dialog or box shown now, if any."""
    for _ in range(20):
        for node in children(app):
            if node.get_role_name() in ('dialog', 'alert') and showing(node):
                return node
        pump(0.1)
    return None


# Page set-up: the dialog, or the box that says there is no printer.
menu('alt+f', 'm')
check_dialog('page set-up dialog', shown_dialog())
keys('Return')
pump(0.5)
check('page set-up closes with Return', shown_dialog() is None)

# Print: the dialog, or the box that says there is no printer.
keys('ctrl+p')
check_dialog('print dialog', shown_dialog())
keys('Escape')
pump(0.5)
check('print closes with Escape', shown_dialog() is None)

# About: Return closes it.
menu('alt+a', 'a')
about = top_window(app, 'A propos')
check_dialog('About box', about)
keys('Return')
check('About closes with Return', top_window(app, 'A propos') is None or not showing(about))

sys.exit(1 if failures else 0)
