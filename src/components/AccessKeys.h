#pragma once

#include <QStringList>

namespace scrivane {

/// Gives the entries of one menu unique access keys. Each caption marks its key
/// with "&"; an empty caption stands for a separator or a hidden entry and is
/// left alone. Candidate keys are the digits and the letters A to Z, compared
/// in capitals. An entry keeps a free marked key, loses one already taken,
/// keeps a mark that is no candidate (an accented letter, a sign) without
/// taking anything; then every entry left without a key is marked before the
/// first character of its caption whose capital is still free.
QStringList assignAccessKeys(const QStringList &captions);

/// The caption as read aloud: without its access-key marks ("&&" stays "&").
QString withoutAccessKeyMarks(const QString &caption);

/// The position of the marked character in a caption ("&&" is a literal "&"), or -1.
qsizetype accessKeyPosition(const QString &caption);

} // namespace scrivane
