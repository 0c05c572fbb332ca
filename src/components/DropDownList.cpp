#include "DropDownList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace scrivane {

namespace {

// Short lists (the sizes, the colours) show whole; long ones (the font
// families) scroll.
constexpr int WholeListItems = 24;

class LeastHeightDelegate : public QStyledItemDelegate {
public:
    LeastHeightDelegate(int height, QObject *parent) : QStyledItemDelegate(parent), m_height(height) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), m_height));
        return size;
    }

private:
    int m_height;
};

} // namespace

void prepareDropDownList(QComboBox *box, int itemHeight)
{
    QAbstractItemView *view = box->view();
    if (dynamic_cast<LeastHeightDelegate *>(view->itemDelegate()) == nullptr)
        view->setItemDelegate(new LeastHeightDelegate(itemHeight, view));
    view->setFont(box->font());
    view->setTextElideMode(Qt::ElideNone);
    if (box->count() <= WholeListItems)
        box->setMaxVisibleItems(std::max(box->count(), 1));
    // The widest item, its picture and the delegate's margins; the scroll
    // bar where the list scrolls.
    int widest = 0;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = box->font();
    option.decorationSize = box->iconSize();
    for (int row = 0; row < box->count(); ++row)
        widest = std::max(widest,
                          view->itemDelegate()->sizeHint(option, box->model()->index(row, box->modelColumn())).width());
    if (box->count() > box->maxVisibleItems())
        widest += view->verticalScrollBar()->sizeHint().width();
    view->setMinimumWidth(widest + 2 * view->frameWidth() + 4);
}

} // namespace scrivane
