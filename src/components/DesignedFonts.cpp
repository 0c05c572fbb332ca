#include "DesignedFonts.h"

#include <QWidget>

namespace scrivane {

const QList<std::pair<QString, QString>> &designedFaces()
{
    // Comic Neue was drawn after Comic Sans; Liberation Sans has Arial's
    // metrics; DejaVu Sans is the plain sans of Debian's desktops.
    static const QList<std::pair<QString, QString>> faces = {
        {QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Maiandra GD"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")},
    };
    return faces;
}

void applyDesignedFonts(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont))
            continue; // inherits its parent's
        QFont font = widget->font();
        for (const auto &[designed, standIn] : designedFaces()) {
            // Qt tries the families in turn; fontconfig's guess comes only after both.
            if (font.families().value(0) == designed && font.families().size() == 1) {
                font.setFamilies({designed, standIn});
                widget->setFont(font);
                break;
            }
        }
    }
}

} // namespace scrivane
