/*
 * Breaks text into lines and places those lines in a rectangle. breakLines cuts the text at line
 * feeds and hands each piece to wrapParagraph, which appends one or more finished lines, or none
 * for an empty piece when wrapping. measureText and placeText both build on breakLines, so a size
 * measured with the same font, size and width matches the lines later placed. Nothing is kept
 * between calls.
 */
#include "platform/imgui/text_layout.h"

#include <cmath>

#include "platform/imgui/utf8.h"

namespace st {
namespace {

// Greedy wrapping of one paragraph (no line feeds inside).
void wrapParagraph(const Font& font, float size, std::string_view para, float wrap,
                   std::vector<TextLine>& out) {
    if (wrap <= 0) {
        out.push_back({std::string(para), font.measure(para, size)});
        return;
    }
    std::string line;
    // Blanks at the end of a line are dropped before measuring, so they never count towards the
    // stored width that centring and right alignment use.
    auto flush = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back({line, font.measure(line, size)});
        line.clear();
    };
    auto fits = [&](std::string_view more) { return font.measure(line + std::string(more), size) <= wrap; };
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t start = i;
        while (i < para.size() && para[i] != ' ') ++i;
        std::string_view word = para.substr(start, i - start);
        std::size_t blanks = i;
        while (i < para.size() && para[i] == ' ') ++i;
        // The line still carries the blanks after its previous word, so the gap is part of this
        // test.
        if (!line.empty() && !fits(word)) flush();
        if (line.empty() && font.measure(word, size) > wrap) {
            // A word wider than the line is broken between letters.
            for (std::size_t k = 0; k < word.size();) {
                std::size_t before = k;
                utf8::next(word, k);
                std::string_view letter = word.substr(before, k - before);
                // The check for an empty line puts at least one letter on each line. Without it, a
                // letter wider than the wrap width would push an empty line first.
                if (!line.empty() && !fits(letter)) flush();
                line += letter;
            }
        } else {
            line += word;
        }
        line += para.substr(blanks, i - blanks);
    }
    if (!line.empty()) flush();
}

}  // namespace

std::vector<TextLine> breakLines(const Font& font, float size, std::string_view text, float wrapWidth) {
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::size_t before = lines.size();
        wrapParagraph(font, size, para, wrapWidth, lines);
        // An empty paragraph still takes a line: "a\n\nb" gives three lines, and empty text gives
        // one.
        if (lines.size() == before) lines.push_back({});
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

Vec2 measureText(const Font& font, float size, std::string_view text, float wrapWidth) {
    if (wrapWidth <= 0 && text.find('\n') == std::string_view::npos)
        return {font.measure(text, size), font.lineHeight(size)};
    auto lines = breakLines(font, size, text, wrapWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    return {w, font.lineHeight(size) * static_cast<float>(lines.size())};
}

std::vector<PlacedLine> placeText(const Font& font, float size, std::string_view text, const Rect& box,
                                  TextAnchor anchor, bool wordWrap) {
    auto lines = breakLines(font, size, text, wordWrap ? box.width : 0);
    float lh = font.lineHeight(size);
    float total = lh * static_cast<float>(lines.size());
    int a = static_cast<int>(anchor);
    // The anchor counts through a grid three wide, left to right and then top to bottom: 5 gives
    // column 2 and row 1, the right edge at middle height.
    int column = a % 3, row = a / 3;
    float top = row == 0 ? box.y : row == 1 ? box.y + (box.height - total) / 2 : box.yMax() - total;
    std::vector<PlacedLine> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float w = lines[i].width;
        float x = column == 0 ? box.x : column == 1 ? box.x + (box.width - w) / 2 : box.xMax() - w;
        // Each baseline is computed from the top and rounded only when stored, so rounding errors
        // don't add up: with a line height of 14.4 the offsets 0, 14.4 and 28.8 don't drift from
        // the true spacing.
        float baseline = top + font.ascent(size) + lh * static_cast<float>(i);
        out.push_back({std::move(lines[i].text), std::round(x), std::round(baseline), w});
    }
    return out;
}

}  // namespace st
