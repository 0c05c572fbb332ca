#pragma once

class QWidget;

namespace scrivane {

/// Labels described with "autoSize" take the size of their text.
void sizeLabelsToText(QWidget *window);

/// Places a window where its description puts it ("designedPosition"), since
/// the description's geometry gives only the size of a top-level window.
void placeAsDesigned(QWidget *window);

} // namespace scrivane
