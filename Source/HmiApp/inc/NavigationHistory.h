#ifndef NAVIGATION_HISTORY_H
#define NAVIGATION_HISTORY_H

#include "ScreenKeys.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace Hmi {
namespace App {

// One visited screen, with the view state saved when the user left it.
class ScreenNode
{
public:
    ScreenNode() = default;
    ScreenNode(uint32_t id, UIDL::ScreenType type) : id(id), type(type) {}

    void setState(uint32_t value)
    {
        state = value;
        stateSet = true;
    }
    uint32_t getId() const { return id; }
    UIDL::ScreenType getType() const { return type; }
    uint32_t getState() const { return state; }
    bool isStateSet() const { return stateSet; }

private:
    uint32_t id = 0;
    UIDL::ScreenType type = UIDL::SCREEN_TYPE_UNDEFINED;
    uint32_t state = 0;
    bool stateSet = false;
};

// The stack of visited screens above a root entry that is never removed; "empty"
// means only the root is left.
class NavigationHistory
{
public:
    NavigationHistory();

    void clear();
    void add(const ScreenNode& node);
    ScreenNode& get();
    ScreenNode& at(size_t index);
    void removeTop();
    void removeTopToMenu();
    void storeTopScreenState(uint32_t state);
    size_t size() const { return history.size(); }
    bool isEmpty() const { return history.size() <= 1; }
    size_t depth() const;
    void erase(size_t index);

private:
    std::deque<ScreenNode> history;
};

} // namespace App
} // namespace Hmi

#endif
