/*
 * Answers one style hint itself, the tool tip delay in milliseconds, and passes every other on to
 * the base style.
 */
#include "ClassLibraryStyle.h"

namespace scrivane {

int ClassLibraryStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                 QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace scrivane
