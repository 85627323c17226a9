/*
 * Keeps a process-wide, mutex-guarded list of live dynamic content handlers, together with the
 * DynamicText value that owns one such handler. A handler adds itself to the list when it is
 * constructed or copied and removes itself when it is destroyed. isAnyShownContentPending uses
 * this list to ask every handler whether content that an observer shows is still pending.
 * DynamicText holds its own string and an optional external string that wins when non-empty. It
 * also holds a handler, which it deletes on reassignment, replacement or destruction, unless
 * removeDynamicContentHandler has handed it back to the caller.
 */
#include "DynamicText.h"

#include "ITextureDynamicContentHandler.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace Hmi {
namespace Core {
namespace Gui {

namespace {

std::mutex handlersLock;

std::vector<const ITextureDynamicContentHandler*>& liveHandlers()
{
    static std::vector<const ITextureDynamicContentHandler*> handlers;
    return handlers;
}

void addHandler(const ITextureDynamicContentHandler* handler)
{
    std::lock_guard<std::mutex> lock(handlersLock);
    liveHandlers().push_back(handler);
}

} // namespace

ITextureDynamicContentHandler::ITextureDynamicContentHandler()
{
    addHandler(this);
}

ITextureDynamicContentHandler::ITextureDynamicContentHandler(const ITextureDynamicContentHandler&)
{
    // A copy is a distinct object, so it registers its own address; otherwise the destructor's
    // removal would find nothing and the copy would never be asked.
    addHandler(this);
}

ITextureDynamicContentHandler::~ITextureDynamicContentHandler()
{
    std::lock_guard<std::mutex> lock(handlersLock);
    std::vector<const ITextureDynamicContentHandler*>& handlers = liveHandlers();
    handlers.erase(std::remove(handlers.begin(), handlers.end(), this), handlers.end());
}

// Application task: the handlers are asked on the task that owns them.
bool ITextureDynamicContentHandler::isAnyShownContentPending()
{
    // The list is copied under the lock and queried outside it, so a handler's methods can create
    // or destroy handlers without locking the non-recursive mutex again.
    std::vector<const ITextureDynamicContentHandler*> handlers;
    {
        std::lock_guard<std::mutex> lock(handlersLock);
        handlers = liveHandlers();
    }
    return std::any_of(handlers.begin(), handlers.end(), [](const ITextureDynamicContentHandler* handler) {
        return handler->getObserver() != nullptr && handler->isValid() && handler->isDataPending();
    });
}

DynamicText::DynamicText() : text(), externalText(nullptr), dynamicContentHandler(nullptr) {}

// The handler is not copied: each handler has one owner that deletes it, so the copy starts
// without one.
DynamicText::DynamicText(const DynamicText& other)
    : text(other.text), externalText(other.externalText), dynamicContentHandler(nullptr)
{}

DynamicText& DynamicText::operator=(const DynamicText& other)
{
    if (this != &other) {
        text = other.text;
        externalText = other.externalText;
        deleteHandler();
    }
    return *this;
}

DynamicText::~DynamicText()
{
    deleteHandler();
}

void DynamicText::deleteHandler()
{
    if (dynamicContentHandler != nullptr) {
        // A widget may still show this text: it lets go of the handler before it goes.
        if (TextureDynamicContentObserver* observer = dynamicContentHandler->getObserver()) {
            observer->textureDynamicContentHandlerGone(dynamicContentHandler);
        }
        dynamicContentHandler->setObserver(nullptr);
        delete dynamicContentHandler;
        dynamicContentHandler = nullptr;
    }
}

void DynamicText::setText(const char* newText)
{
    text.assign(newText != nullptr ? newText : "");
}

void DynamicText::setText(const char* newText, unsigned int n)
{
    // Takes at most n characters and stops early at a terminator, e.g. "abc" with n 2 stores "ab";
    // a null pointer stores an empty string.
    text.assign(newText != nullptr ? newText : "", newText != nullptr ? strnlen(newText, n) : 0);
}

void DynamicText::setText(const std::string& newText)
{
    text = newText;
}

void DynamicText::setExternalText(const char* newText)
{
    externalText = newText;
}

const char* DynamicText::getText() const
{
    // A non-empty external string wins; with external "" and own text "x" the result is "x". An
    // empty own string gives null, so isValid is false for empty text.
    if (externalText != nullptr && externalText[0] != '\0') {
        return externalText;
    }
    return text.empty() ? nullptr : text.c_str();
}

bool DynamicText::isValid() const
{
    return getText() != nullptr;
}

bool DynamicText::isReady() const
{
    return isValid() && (dynamicContentHandler == nullptr || !dynamicContentHandler->isDataPending());
}

ITextureDynamicContentHandler* DynamicText::getDynamicContentHandler() const
{
    return dynamicContentHandler;
}

void DynamicText::setDynamicContentHandler(ITextureDynamicContentHandler* handler)
{
    // Setting the handler already owned must not delete it, or the member would point at freed
    // memory.
    if (handler == dynamicContentHandler) {
        return;
    }
    deleteHandler();
    dynamicContentHandler = handler;
}

ITextureDynamicContentHandler* DynamicText::removeDynamicContentHandler()
{
    // Ownership passes to the caller: the observer is detached but, unlike in deleteHandler, not
    // told that the handler is gone.
    ITextureDynamicContentHandler* handler = dynamicContentHandler;
    if (handler != nullptr) {
        handler->setObserver(nullptr);
    }
    dynamicContentHandler = nullptr;
    return handler;
}

} // namespace Gui
} // namespace Core
} // namespace Hmi
