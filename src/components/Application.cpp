#include "Application.h"

namespace scrivane::Application {

namespace {
QString &storedTitle()
{
    static QString title;
    return title;
}
} // namespace

void setTitle(const QString &title) { storedTitle() = title; }
QString title() { return storedTitle(); }

} // namespace scrivane::Application
