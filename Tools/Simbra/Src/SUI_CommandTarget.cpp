/*
 * Connects the CommandTarget interface to the SimbraCommandProcessor singleton. Most calls are
 * passed straight through to the processor with the caller's handler. The item count call puts an
 * ItemCountCapture in front of the caller's handler: it copies out an integer response and passes
 * every response on unchanged. Navigation does not go through the processor; it is posted as an
 * application event. processorCommandTarget hands out one function-local static instance.
 */
#include "SUI_CommandTarget.h"

#include "APP_ApplicationNotifier.h"
#include "SimbraCommandProcessor.h"

#include <cstring>

namespace Simbra {

namespace {

// Hears the item count on its way to the client's handler.
struct ItemCountCapture
{
    ResponseHandler* outer;
    int32_t count;
    bool answered;

    // Only a RESPONSE_TYPE_INT payload of exactly four bytes counts as the answer, and memcpy
    // copies it without assuming alignment. Every response, counted or not, is still passed to the
    // outer handler when there is one.
    static void hear(void* context, ResponseCode code, void* data, uint32_t size)
    {
        auto* self = static_cast<ItemCountCapture*>(context);
        if (code == RESPONSE_TYPE_INT && data != nullptr && size == sizeof(int32_t)) {
            std::memcpy(&self->count, data, sizeof(int32_t));
            self->answered = true;
        }
        if (self->outer != nullptr && self->outer->handler != nullptr) {
            self->outer->handler(self->outer->context, code, data, size);
        }
    }
};

class ProcessorCommandTarget : public CommandTarget
{
public:
    bool executeKeyEvent(KeyType key, bool fast, ResponseHandler* handler) override
    {
        return processor().executeKeyEvent(key, fast, handler);
    }
    bool executeScreenSave(const char* path, ResponseHandler* handler) override
    {
        return processor().executeScreenSave(path, handler);
    }
    // The capture lives on this stack frame, so the processor's replies must arrive during the
    // call. A negative or missing count gives 0. For example, an answer of -1 yields count 0 and
    // still returns true if the processor call succeeded.
    bool executeGetScreenItemCount(uint32_t screenId, uint32_t& count, ResponseHandler* handler) override
    {
        ItemCountCapture capture{handler, 0, false};
        ResponseHandler hearing{&ItemCountCapture::hear, &capture};
        const bool ok = processor().executeGetScreenItemCount(screenId, &hearing);
        count = capture.answered && capture.count > 0 ? static_cast<uint32_t>(capture.count) : 0;
        return ok && capture.answered;
    }
    bool executeFailureActivateError(uint32_t id, ResponseHandler* handler) override
    {
        return processor().executeFailureActivateError(id, handler);
    }
    bool executeFailureDeactivate(uint32_t id, ResponseHandler* handler) override
    {
        return processor().executeFailureDeactivate(id, handler);
    }
    bool executeParameterSet(uint32_t id, uint16_t value, ResponseHandler* handler) override
    {
        return processor().executeParameterSet(id, value, handler);
    }
    bool executeLocalParameterWrite(uint32_t id, uint32_t value, ResponseHandler* handler) override
    {
        return processor().executeLocalParameterWrite(id, value, handler);
    }
    // Posting is safe from any thread; the navigation service takes the event on the
    // application task.
    void postNavigation(NavigationFunction function, uint32_t id) override
    {
        Hmi::Core::Application::Event event(Hmi::Core::Application::Event::NavigationEvent);
        event.navigationEventData.navigationFunction = function;
        event.navigationEventData.navigationId = id;
        Hmi::Core::Application::ApplicationNotifier::postEvent(event);
    }

private:
    // Dereferences whatever getInstance returns.
    static SimbraCommandProcessor& processor() { return *SimbraCommandProcessor::getInstance(); }
};

} // namespace

CommandTarget& processorCommandTarget()
{
    static ProcessorCommandTarget target;
    return target;
}

} // namespace Simbra
