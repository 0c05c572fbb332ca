#pragma once

// What the fuzzers of the editor's document share: a GUI application with no
// display, and an input read into a document as the editor opens it.
#include "EditorDocumentSink.h"
#include "rtf/Reader.h"

#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

namespace scrivane::fuzzing {

inline void startOffscreenApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

/// Whether the reader took the input, read into `document`.
inline bool readIntoEditorDocument(const uint8_t *data, size_t size, QTextDocument &document)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    EditorDocumentSink sink(document, QFont(QStringLiteral("Arial"), 10));
    return rtf::readRtf(input, sink) == rtf::ReadError::None;
}

} // namespace scrivane::fuzzing
