/*
 * Lays out and draws a full-screen advertisement through the GUI's calls and reports which
 * controls were pressed in that same pass. The sizes follow from the screen: first the card, then
 * the picture and the text strip inside it. Later calls lie over earlier ones, so backdrop,
 * border, card, picture and texts must keep their order. Nothing is remembered between calls; the
 * caller passes the remaining time and acts on the presses.
 */
#include "platform/desktop/house_ad_card.h"

#include <algorithm>
#include <cmath>

#include "platform/imgui/gui.h"

namespace st {

namespace {

GuiStyle filled(Color background) {
    GuiStyle s;
    s.normal.background = background;
    return s;
}

GuiStyle text(int size, Color colour, TextAnchor alignment, bool bold = false) {
    GuiStyle s;
    // Callers scale their sizes with the screen height, so a floor keeps small windows legible: at
    // a height of 240 a size of 20 arrives as 6 and is raised to 8.
    s.fontSize = std::max(8, size);
    s.normal.textColor = colour;
    s.alignment = alignment;
    s.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    s.wordWrap = true;
    return s;
}

GuiStyle button(int size, Color background, Color hover) {
    GuiStyle s = text(size, Color::white(), TextAnchor::MiddleCenter, true);
    s.wordWrap = false;
    s.normal.background = background;
    s.hover.background = hover;
    s.active.background = background * 0.8f;
    return s;
}

}  // namespace

HouseAdPresses drawHouseAdCard(Gui& gui, const HouseAdCard& card, double secondsToClose) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    HouseAdPresses presses;

    gui.box({0, 0, w, h}, {}, filled({0.03f, 0.04f, 0.07f, 0.97f}));

    // The card: a 16:9 picture over a strip of text, as large as the screen allows.
    const float strip = std::round(h * 0.2f);
    // At 1280 x 720 this is min(921.6, 828) = 828, with a picture 466 high. Together with the
    // strip of 144 that makes 610, over the 604.8 allowed, so the branch below cuts the picture to
    // 461 and the width to 820.
    float cardWidth = std::min(w * 0.72f, h * 1.15f);
    float pictureHeight = std::round(cardWidth * 9 / 16);
    if (pictureHeight + strip > h * 0.84f) {
        pictureHeight = std::round(h * 0.84f - strip);
        cardWidth = std::round(pictureHeight * 16 / 9);
    }
    const Rect cardRect{std::round((w - cardWidth) / 2), std::round((h - pictureHeight - strip) / 2), cardWidth,
                        pictureHeight + strip};
    // Three pixels larger on each side and drawn before the card, so only a thin frame stays
    // visible.
    gui.box({cardRect.x - 3, cardRect.y - 3, cardRect.width + 6, cardRect.height + 6}, {},
            filled({0.95f, 0.72f, 0.18f, 1}));
    gui.box(cardRect, {}, filled({0.11f, 0.12f, 0.16f, 1}));
    const Rect picture{cardRect.x, cardRect.y, cardRect.width, pictureHeight};
    if (card.picture) gui.drawTexture(picture, card.picture, ScaleMode::ScaleAndCrop);

    // Paddings, fonts and buttons are given for a screen 720 high and scaled by this factor.
    const float unit = h / 720;
    const float pad = std::round(24 * unit);
    const Rect badge{picture.x + pad / 2, picture.y + pad / 2, std::round(44 * unit), std::round(26 * unit)};
    gui.box(badge, {}, filled({0.98f, 0.86f, 0.2f, 1}));
    gui.label(badge, kHouseAdBadgeText,
              text(static_cast<int>(16 * unit), {0.1f, 0.08f, 0.02f, 1}, TextAnchor::MiddleCenter, true));

    const float textTop = picture.yMax() + pad * 0.75f;
    const float buttonWidth = std::round(cardRect.width * 0.36f);
    // The three pads lie left of the text, between text and button, and right of the button.
    const float textWidth = cardRect.width - buttonWidth - pad * 3;
    gui.label({cardRect.x + pad, textTop, textWidth, std::round(48 * unit)}, card.title,
              text(static_cast<int>(38 * unit), Color::white(), TextAnchor::MiddleLeft, true));
    gui.label({cardRect.x + pad, textTop + std::round(52 * unit), textWidth, strip - std::round(70 * unit)}, card.line,
              text(static_cast<int>(20 * unit), {0.78f, 0.8f, 0.86f, 1}, TextAnchor::UpperLeft));
    const Rect store{cardRect.xMax() - pad - buttonWidth, picture.yMax() + (strip - std::round(64 * unit)) / 2,
                     buttonWidth, std::round(64 * unit)};
    presses.store = gui.button(store, kHouseAdStoreText,
                               button(static_cast<int>(21 * unit), {0.13f, 0.6f, 0.3f, 1}, {0.18f, 0.72f, 0.38f, 1}));

    const Rect corner{w - std::round(190 * unit), std::round(18 * unit), std::round(172 * unit), std::round(46 * unit)};
    // Only one of the two is drawn, so presses.close cannot be set before the time is up. Rounding
    // up shows 5 for 4.2 seconds left, and never 0.
    if (secondsToClose > 0) {
        const int whole = static_cast<int>(std::ceil(secondsToClose));
        gui.label(corner, "Close in " + std::to_string(whole),
                  text(static_cast<int>(20 * unit), {0.7f, 0.72f, 0.78f, 1}, TextAnchor::MiddleRight));
    } else {
        presses.close = gui.button(corner, kHouseAdCloseText,
                                   button(static_cast<int>(20 * unit), {0.22f, 0.23f, 0.28f, 1}, {0.34f, 0.35f, 0.42f, 1}));
    }
    return presses;
}

}  // namespace st
