/*
 * Works out how many pages a tab's items fill and switches the items on and off to match the page
 * shown.
 */
#include "garage/shop_pages.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/number_format.h"
#include "platform/engine/operations.h"
#include "platform/ui/graphic.h"

namespace bl {

int ShopPages::pageCount() const {
    const int per = std::max(1, perPage);
    // Rounds up: 13 items at 6 a page give (13 + 5) / 6 = 3. An empty list still counts as one
    // page, which keeps the clamp in show and the page turns' modulo valid.
    return std::max(1, (static_cast<int>(items.size()) + per - 1) / per);
}

void ShopPages::show(int page) {
    page_ = std::clamp(page, 0, pageCount() - 1);
    const int per = std::max(1, perPage);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (GameObject* o = items[i].get()) o->setActive(static_cast<int>(i) / per == page_);
    if (GameObject* p = pager.get()) p->setActive(pageCount() > 1);
    if (Text* t = pageLabel.get()) t->text = "PAGE " + formatInteger(page_ + 1) + " / " + formatInteger(pageCount());
}

BL_OPERATION(ShopPages, NextPage);
BL_OPERATION(ShopPages, PreviousPage);

}  // namespace bl
