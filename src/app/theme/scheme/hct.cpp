/*
 * Both factories end in one constructor, which forces the alpha opaque first and then measures
 * hue, chroma and tone from it.
 */
#include "hct.h"

#include "cam16.h"
#include "color_math.h"
#include "hct_solver.h"

Hct::Hct(uint32_t argb) : argb_(argb | 0xFF000000u) {
    const Cam16 cam = Cam16::fromArgb(argb_);
    hue_ = cam.hue;
    chroma_ = cam.chroma;
    tone_ = lstarFromArgb(argb_);
}

Hct Hct::fromArgb(uint32_t argb) {
    return Hct(argb);
}

Hct Hct::from(double hue, double chroma, double tone) {
    return Hct(solveHctToArgb(hue, chroma, tone));
}
