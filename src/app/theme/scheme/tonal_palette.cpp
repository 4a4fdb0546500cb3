/*
 * Takes hue and chroma from a colour, then solves each requested tone for them afresh.
 */
#include "tonal_palette.h"

#include "hct_solver.h"

TonalPalette TonalPalette::fromArgb(uint32_t argb) {
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

uint32_t TonalPalette::tone(double tone) const {
    return solveHctToArgb(hue_, chroma_, tone);
}
