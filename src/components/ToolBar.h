#pragma once

#include <QFrame>

namespace scrivane {

/// A tool bar whose items are its child widgets (buttons, separators, boxes),
/// described in a .ui file. With `wrapable` on, the items are laid out left to
/// right in the order they were created and wrap onto more rows when the bar is
/// too narrow, the bar sizing its height to its rows; otherwise every item
/// stays where the description placed it.
class ToolBar : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool wrapable READ isWrapable WRITE setWrapable)

public:
    explicit ToolBar(QWidget *parent = nullptr);

    bool isWrapable() const { return m_wrapable; }
    void setWrapable(bool on);

    bool hasHeightForWidth() const override { return m_wrapable; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int layoutItems(int width, bool apply) const;
    bool m_wrapable = false;
};

} // namespace scrivane
