#pragma once
// ShopPages: a shop tab's items a page at a time. Only the items of the page shown are active;
// the arrows under them turn the pages, round from the last to the first, and show only when
// the tab's table is more than a page long.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace bl {

class GameObject;
class Text;

class ShopPages : public Component {
    BL_COMPONENT(ShopPages)
public:
    std::vector<Ref<GameObject>> items;
    int perPage = 1;
    /// The row of arrows and the page number, or none for a tab of one page.
    Ref<GameObject> pager;
    Ref<Text> pageLabel;

    int pageCount() const;
    int page() const { return page_; }
    void NextPage() { show((page_ + 1) % pageCount()); }
    void PreviousPage() { show((page_ + pageCount() - 1) % pageCount()); }
    /// Shows a page (clamped to the pages there are) and only its items.
    void show(int page);

private:
    int page_ = 0;
};

}  // namespace bl
