#pragma once

#include <QString>

class QWidget;

namespace scrivane {

enum class SaveChangesAnswer { Save, Discard, Cancel };

/// Asks whether to save the changes of the named document before they are
/// thrown away: "Enregistrer" (the default), "Ne pas enregistrer" or
/// "Annuler" (also Escape and the close box).
SaveChangesAnswer askToSaveChanges(QWidget *parent, const QString &documentName);

} // namespace scrivane
