#ifndef GUI_HANDLE_TABLE_H
#define GUI_HANDLE_TABLE_H

// Kit objects addressed by handle. A handle holds its slot number plus one in the low
// SlotBits bits and the slot's generation above them; the generation changes whenever
// the slot is reused, so a deleted handle never reaches a later object.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace GuiKit {

template <typename T, typename Handle> class HandleTable
{
public:
    static constexpr int SlotBits = 12;
    static constexpr uint32_t MaxSlots = (1u << SlotBits) - 1;

    T* find(Handle h) const
    {
        if (h <= 0) {
            return nullptr;
        }
        const size_t index = slotOf(h);
        const uint32_t generation = static_cast<uint32_t>(h) >> SlotBits;
        if (index >= slots_.size() || slots_[index].generation != generation) {
            return nullptr;
        }
        return slots_[index].object.get();
    }

    // 0 when every slot is taken.
    Handle store(std::unique_ptr<T> object)
    {
        size_t index = 0;
        while (index < slots_.size() && slots_[index].object) {
            ++index;
        }
        if (index == slots_.size()) {
            if (slots_.size() >= MaxSlots) {
                return 0;
            }
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        // 19 generation bits keep the handle positive.
        s.generation = (s.generation + 1) & 0x7FFFFu;
        if (s.generation == 0) {
            s.generation = 1;
        }
        s.object = std::move(object);
        return static_cast<Handle>((s.generation << SlotBits) | static_cast<uint32_t>(index + 1));
    }

    // h must be a live handle.
    void release(Handle h) { slots_[slotOf(h)].object.reset(); }

    // Generations survive, so handles from before stay stale.
    void clear()
    {
        for (Slot& s : slots_) {
            s.object.reset();
        }
    }

private:
    struct Slot
    {
        std::unique_ptr<T> object;
        uint32_t generation = 0;
    };

    static size_t slotOf(Handle h) { return static_cast<size_t>(static_cast<uint32_t>(h) & MaxSlots) - 1; }

    std::vector<Slot> slots_;
};

} // namespace GuiKit

#endif
