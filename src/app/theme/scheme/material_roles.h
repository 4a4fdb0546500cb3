#pragma once

// The Material colour roles as dynamic-colour rules: their palettes, preferred tones and
// contrast constraints, as the 2021 Material colour specification defines them (including the
// surface containers, and the tone-30 "on container" colours of light schemes).
//
// Only the rules of the variants this app uses are written out: tonal spot and its kin. The
// fidelity/content and monochrome variants change several tones and are not built here.

#include "dynamic_color.h"

struct MaterialRoles {
    [[nodiscard]] static DynamicColor background();
    [[nodiscard]] static DynamicColor onBackground();
    [[nodiscard]] static DynamicColor surface();
    [[nodiscard]] static DynamicColor surfaceDim();
    [[nodiscard]] static DynamicColor surfaceBright();
    [[nodiscard]] static DynamicColor surfaceContainerLowest();
    [[nodiscard]] static DynamicColor surfaceContainerLow();
    [[nodiscard]] static DynamicColor surfaceContainer();
    [[nodiscard]] static DynamicColor surfaceContainerHigh();
    [[nodiscard]] static DynamicColor surfaceContainerHighest();
    [[nodiscard]] static DynamicColor onSurface();
    [[nodiscard]] static DynamicColor surfaceVariant();
    [[nodiscard]] static DynamicColor onSurfaceVariant();
    [[nodiscard]] static DynamicColor inverseSurface();
    [[nodiscard]] static DynamicColor inverseOnSurface();
    [[nodiscard]] static DynamicColor outline();
    [[nodiscard]] static DynamicColor outlineVariant();
    [[nodiscard]] static DynamicColor shadow();
    [[nodiscard]] static DynamicColor scrim();
    [[nodiscard]] static DynamicColor surfaceTint();

    [[nodiscard]] static DynamicColor primary();
    [[nodiscard]] static DynamicColor onPrimary();
    [[nodiscard]] static DynamicColor primaryContainer();
    [[nodiscard]] static DynamicColor onPrimaryContainer();
    [[nodiscard]] static DynamicColor inversePrimary();

    [[nodiscard]] static DynamicColor secondary();
    [[nodiscard]] static DynamicColor onSecondary();
    [[nodiscard]] static DynamicColor secondaryContainer();
    [[nodiscard]] static DynamicColor onSecondaryContainer();

    [[nodiscard]] static DynamicColor tertiary();
    [[nodiscard]] static DynamicColor onTertiary();
    [[nodiscard]] static DynamicColor tertiaryContainer();
    [[nodiscard]] static DynamicColor onTertiaryContainer();

    [[nodiscard]] static DynamicColor error();
    [[nodiscard]] static DynamicColor onError();
    [[nodiscard]] static DynamicColor errorContainer();
    [[nodiscard]] static DynamicColor onErrorContainer();
};
