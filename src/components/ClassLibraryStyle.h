#pragma once

#include <QProxyStyle>

namespace scrivane {

/// The platform style with the class library's hint timing: a tool tip shows
/// 500 ms after the pointer comes to rest.
class ClassLibraryStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};

} // namespace scrivane
