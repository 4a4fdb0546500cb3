// SystemTheme on Windows: the accessibility high-contrast switch and the apps' light/dark choice.

#include "system_theme.h"

#include <windows.h>

std::optional<SystemAppearance> readSystemAppearance() {
    SystemAppearance appearance;

    HIGHCONTRASTW highContrast{};
    highContrast.cbSize = sizeof highContrast;
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0))
        appearance.highContrast = (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;

    // Absent before Windows 10 1809: such systems are light.
    DWORD appsUseLightTheme = 1;
    DWORD size = sizeof appsUseLightTheme;
    if (RegGetValueW(HKEY_CURRENT_USER,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &appsUseLightTheme,
                     &size) == ERROR_SUCCESS)
        appearance.dark = appsUseLightTheme == 0;

    return appearance;
}
