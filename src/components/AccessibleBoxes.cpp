#include "AccessibleBoxes.h"

#include "ColorBox.h"
#include "CompletingComboBox.h"

#include <QAccessibleWidget>

namespace scrivane {

namespace {
class AccessibleBox : public QAccessibleWidget {
public:
    explicit AccessibleBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        auto *box = static_cast<QComboBox *>(widget());
        switch (t) {
        case QAccessible::Name: return box->accessibleName();
        case QAccessible::Description: return box->accessibleDescription();
        case QAccessible::Value: return box->currentText();
        default: return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *boxFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("scrivane::CompletingComboBox") || className == QLatin1String("scrivane::ColorBox"))
        return new AccessibleBox(static_cast<QComboBox *>(object));
    return nullptr;
}
} // namespace

void installAccessibleBoxes()
{
    static const bool installed = [] {
        QAccessible::installFactory(boxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace scrivane
