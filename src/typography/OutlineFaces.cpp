/*
 * Gives the current fontconfig configuration an in-memory rule that rejects one font format, then
 * rebuilds the font set by it.
 */
#include "typography/OutlineFaces.h"

#include <fontconfig/fontconfig.h>

namespace scrivane::typography {

void leaveOutType1Faces()
{
    static const char rule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="fontformat"><string>Type 1</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)";
    if (FcInit() == FcFalse)
        return;
    FcConfig *config = FcConfigGetCurrent();
    // FcInit has already built a font set, so the rule needs a rebuild to count.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rule), FcFalse) == FcTrue)
        FcConfigBuildFonts(config);
}

} // namespace scrivane::typography
