/*
 * Chooses a tile's fill and number colours from its value and the theme. Fills come from a table
 * indexed by tableIndex(), with a darkened extra colour for values it does not hold; number
 * colours come from value thresholds that have to suit those fills. The tables are built on first
 * use and then shared by every field.
 */
#include "gamefield.h"

#include <QColor>
#include <cmath>

namespace {

// Colours of the tile values 0, 2, 4, ... 65536, index = log2 of the value
// (0 for the empty cell). Parsed once: tiles are coloured on every tick.
struct ThemeColors
{
    QColor tiles[17];
    QColor beyond; // darkened further for every value past the table
};

ThemeColors makeTheme(const char *const names[17], const char *beyond)
{
    ThemeColors theme;
    for (int i = 0; i < 17; ++i)
        theme.tiles[i] = QColor(QLatin1String(names[i]));
    theme.beyond = QColor(QLatin1String(beyond));
    return theme;
}

const ThemeColors &professionalTheme()
{
    static const char *const names[17] = {
        "#999",       "Ivory",          "LemonChiffon", "PapayaWhip", "Moccasin", "LightPink",
        "SandyBrown", "Goldenrod",      "Chocolate",    "Sienna",     "Brown",    "DeepPink",
        "LimeGreen",  "MediumSeaGreen", "Teal",         "SteelBlue",  "RoyalBlue"};
    static const ThemeColors theme = makeTheme(names, "BlueViolet");
    return theme;
}

const ThemeColors &classicTheme()
{
    static const char *const names[17] = {
        "#bbada0",   "#eee4da",   "#ede0c8", "#f2b179",        "#f59563",  "#f67c5f",
        "#f65e3b",   "#edcf72",   "#edcc61", "#edc850",        "#edc53f",  "#edc22e",
        "RoyalBlue", "SteelBlue", "Teal",    "MediumSeaGreen", "LimeGreen"};
    static const ThemeColors theme = [] {
        ThemeColors colors = makeTheme(names, "Magenta");
        // Only the empty cell is darkened, and inside the static's initializer, so it happens once
        // and not again on every call.
        colors.tiles[0] = colors.tiles[0].darker(115);
        return colors;
    }();
    return theme;
}

// log2 of a value in the table, or -1 for any other value.
int tableIndex(int value)
{
    if (value == 0)
        return 0;
    // 2048 is 1 << 11 and gives 11; 3 and 131072 match nothing and give -1.
    for (int i = 1; i <= 16; ++i) {
        if (value == 1 << i)
            return i;
    }
    return -1;
}

} // namespace

QColor GameField::tileColor(int value) const
{
    const ThemeColors &theme = themeGirls ? professionalTheme() : classicTheme();
    const int nIndex = tableIndex(value);
    if (nIndex >= 0)
        return theme.tiles[nIndex];
    // The logarithm makes the shade deepen slowly: 131072 leaves 65536 and a factor of 110, 262144
    // leaves 196608 and 121. An excess of one or less skips the logarithm, which has no use for
    // zero or negative numbers.
    const double excess = double(value) - 65536.0;
    const int nFactor = excess <= 1.0 ? 0 : int(10.0 * std::log(excess));
    // darker() leaves the colour alone for a factor of 0 or less.
    return theme.beyond.darker(nFactor);
}

QColor GameField::textColor(int value, bool isNew) const
{
    static const QColor black(QLatin1String("Black"));
    static const QColor white(QLatin1String("White"));
    static const QColor forestGreen(QLatin1String("ForestGreen"));
    static const QColor springGreen(QLatin1String("SpringGreen"));
    static const QColor lightCyan(QLatin1String("LightCyan"));
    static const QColor classicLight(QLatin1String("#fff"));
    static const QColor classicDark(QLatin1String("#000"));
    static const QColor classicNewLight(QLatin1String("#cfc"));
    static const QColor classicNewDark(QLatin1String("#060"));

    if (themeGirls) {
        if (!isNew)
            return value < 64 ? black : white;
        if (value < 64)
            return forestGreen;
        return value < 2048 ? springGreen : lightCyan;
    }
    // Light numbers go only on the fills from 8 to 64; from 128 on the number is dark again,
    // unlike in the other theme, where it stays light from 64 upwards.
    const bool bLightNumber = value >= 8 && value <= 64;
    if (!isNew)
        return bLightNumber ? classicLight : classicDark;
    return bLightNumber ? classicNewLight : classicNewDark;
}
