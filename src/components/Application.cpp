/*
 * Keeps one title for the whole process, which is the built-in one until setTitle() replaces it.
 */
#include "Application.h"

#include "Strings.h"

namespace scrivane::Application {

namespace {
QString &storedTitle()
{
    static QString title = Str::ApplicationTitle;
    return title;
}
} // namespace

void setTitle(const QString &title) { storedTitle() = title; }
QString title() { return storedTitle(); }

} // namespace scrivane::Application
