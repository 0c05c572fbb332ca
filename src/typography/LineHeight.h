#pragma once

class QFont;

namespace scrivane::typography {

/// A face's single line as word processors measure it, against the line Qt
/// lays out for it. Qt takes a face's Windows ascent and descent and adds the
/// line gap on top; Word and LibreOffice give a line the ascent, descent and
/// line gap the face itself declares for lines (its horizontal header, or its
/// typographic metrics where the face asks for those). For most faces the two
/// agree; for Calibri's stand-in Qt's line is 18 % taller. 1 when the face's
/// tables cannot be read.
double lineHeightRatio(const QFont &font);

/// The single line Qt lays out for `font`, in the pixels of its size: its
/// ascent, descent and line gap (a negative gap counts as none).
double laidOutLineHeight(const QFont &font);

} // namespace scrivane::typography
