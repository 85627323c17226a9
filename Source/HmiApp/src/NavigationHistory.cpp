/*
 * Keeps the navigation stack in a deque whose first element is a default root node. Every removal
 * path calls clear when the stack would drop below the root, which brings back a fresh root rather
 * than leaving the deque empty.
 */
#include "NavigationHistory.h"

namespace Hmi {
namespace App {

NavigationHistory::NavigationHistory()
{
    clear();
}

void NavigationHistory::clear()
{
    history.clear();
    history.emplace_back();
}

void NavigationHistory::add(const ScreenNode& node)
{
    history.push_back(node);
}

ScreenNode& NavigationHistory::get()
{
    if (history.empty()) {
        // When the deque is empty, a static node is returned instead. It is reset on each call, so
        // anything written through an earlier returned reference is lost.
        static ScreenNode none;
        none = ScreenNode();
        return none;
    }
    return history.back();
}

ScreenNode& NavigationHistory::at(size_t index)
{
    if (index >= history.size()) {
        static ScreenNode outside;
        outside = ScreenNode();
        return outside;
    }
    return history[index];
}

void NavigationHistory::removeTop()
{
    if (!history.empty()) {
        history.pop_back();
    }
    if (isEmpty()) {
        clear();
    }
}

void NavigationHistory::removeTopToMenu()
{
    // Pops at least once, then keeps popping until a sub-menu or welcome screen is on top or only
    // the root is left.
    do {
        removeTop();
    } while (!isEmpty() && get().getType() != UIDL::SCREEN_TYPE_SUB_MENU &&
             get().getType() != UIDL::SCREEN_TYPE_WELCOME);
    if (isEmpty()) {
        clear();
    }
}

void NavigationHistory::storeTopScreenState(uint32_t state)
{
    if (!isEmpty()) {
        get().setState(state);
    }
}

size_t NavigationHistory::depth() const
{
    const size_t size = history.size();
    // The root and the first screen both count as depth 0; for example, sizes 1 and 2 give 0, and
    // size 4 gives 3.
    return size <= 2 ? 0 : size - 1;
}

void NavigationHistory::erase(size_t index)
{
    if (index < history.size()) {
        history.erase(history.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (history.empty()) {
        clear();
    }
}

} // namespace App
} // namespace Hmi
