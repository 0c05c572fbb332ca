#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace scrivane {

/// Sizes and draws the kept groups of a text document (see TextObjects.h).
class KeptGroupHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};

} // namespace scrivane
