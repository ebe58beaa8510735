/*
 * Builds the two promotion stacks the same way: a holder object, the component that picks the
 * visible card, one inactive card per sibling game, then a tap binding from each card's button to
 * that component. Cards, buttons, store ids and pictures share the order of siblingGames(), so an
 * index means the same game in all of them.
 */
#include "content/promotion_panels.h"

#include <string>
#include <vector>

#include "content/interface_builders.h"
#include "content/sibling_games.h"
#include "monetization/Poutac.h"
#include "monetization/Poutac1.h"
#include "monetization/poutacID.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"
#include "settings/build_settings.h"

namespace st {

namespace {

// One game's card: its picture over its name.
GameObject& card(GameObject& stack, int game, Button*& tap) {
    const SiblingGame& g = siblingGames()[static_cast<std::size_t>(game)];
    const Vec2 size = kPromotionCardSize;
    GameObject& c = framedPanel(stack, "Game" + std::to_string(game + 1), {0.5f, 0.5f}, {}, size);
    c.addComponent<poutacID>().ID_hry = g.storeId;
    tap = &c.addComponent<Button>();
    // The picture keeps 16:9 inside a 6-unit margin: a card 150 wide gives 138 by 77.625. The name
    // then starts at 86.625 and ends at 108.625, just inside the card's height of 112.
    const Vec2 pictureSize{size.x - 12, (size.x - 12) * 9 / 16};
    placedObject(c, "Picture", {0.5f, 0}, {0, 6}, pictureSize).addComponent<Sprite>().picture = siblingPicture(game);
    textLabel(c, "Name", g.name, {0.5f, 0}, {0, 6 + pictureSize.y + 3}, {size.x - 8, 22}, 16, false, look::kTitle);
    c.setActive(false);
    return c;
}

// Both lists grow in step, so taps[i] is the button on card i. The button pointers are borrowed;
// the card objects hold the buttons.
std::vector<Ref<GameObject>> cards(GameObject& stack, std::vector<Button*>& taps) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < kSiblingGameCount; ++i) {
        Button* tap = nullptr;
        out.push_back(card(stack, i, tap));
        taps.push_back(tap);
    }
    return out;
}

}  // namespace

Poutac& addPromotionRotator(GameObject& parent, Vec2 anchor, Vec2 pos) {
    GameObject& stack = placedObject(parent, "Promotion", anchor, pos, kPromotionCardSize);
    std::vector<Button*> taps;
    Poutac& p = stack.addComponent<Poutac>();
    p.poutac = cards(stack, taps);
    for (const SiblingGame& g : siblingGames()) p.ID_hry.push_back(g.storeId);
    p.amazon = build::kAmazonStore;
    // Binding needs the component as its target, so it comes after the component is added and the
    // cards are made.
    for (Button* b : taps) b->onClick.bind(p, &Poutac::Odkliknuto);
    return p;
}

Poutac1& addPromotionPanel(GameObject& parent, Vec2 anchor, Vec2 pos) {
    GameObject& stack = placedObject(parent, "PromotionPanel", anchor, pos, kPromotionCardSize);
    std::vector<Button*> taps;
    Poutac1& p = stack.addComponent<Poutac1>();
    p.poutac = cards(stack, taps);
    p.amazon = build::kAmazonStore;
    for (Button* b : taps) b->onClick.bind(p, &Poutac1::Odkliknuto);
    return p;
}

}  // namespace st
