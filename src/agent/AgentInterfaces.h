#pragma once

// The talking character service, as the main window sees it. The service is a
// plugin loaded at run time; these interfaces are all that crosses between the
// program and the plugin. Every operation returns at once: animation and
// speech go on in the service.

#include <QString>
#include <QtPlugin>
#include <memory>

namespace scrivane::agent {

/// The outcome of one operation: on failure, the service's own description.
struct Result {
    bool ok = true;
    QString description;
    quint64 request = 0; // the queued request, for callers that want it
    static Result failure(const QString &text) { return {false, text, 0}; }
};

class Character {
public:
    virtual ~Character() = default;
    virtual QString name() const = 0;
    /// Shows the character in its window.
    virtual Result show(bool fast) = 0;
    /// Plays a named animation of the character file.
    virtual Result play(const QString &animation) = 0;
    /// Queues a text to speak (an empty text is a request of its own).
    virtual Result speak(const QString &text, const QString &url) = 0;
    /// Gives the character's window the keyboard focus (its menu and Escape
    /// are then at hand); it gives the focus back when it is done.
    virtual Result takeKeyboardFocus() = 0;
};

class Control {
public:
    virtual ~Control() = default;
    virtual Result setConnected(bool connected) = 0;
    /// Loads a character from its file; a bare file name is looked for in the
    /// service's folders.
    virtual Result load(const QString &characterId, const QString &file) = 0;
    /// A loaded character; null with `result` set on failure.
    virtual std::shared_ptr<Character> character(const QString &characterId, Result *result) = 0;
};

class Server {
public:
    virtual ~Server() = default;
    virtual std::unique_ptr<Control> createControl() = 0;
};

} // namespace scrivane::agent

#define ScrivaneAgentServer_iid "org.example.scrivane.AgentServer/1"
Q_DECLARE_INTERFACE(scrivane::agent::Server, ScrivaneAgentServer_iid)
