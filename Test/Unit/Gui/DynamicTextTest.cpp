/*
 * Exercises DynamicText's own and external text, its readiness, and its ownership of a dynamic
 * content handler. LoggingHandler appends to a log owned by the test, so the order of observer
 * detaching and deletion can be compared. Each log is declared before the DynamicText objects, so
 * it is still alive when a text deletes its handler.
 */
#include "DynamicText.h"

#include "ITextureDynamicContentHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Hmi::Core::Gui::DynamicText;
using Hmi::Core::Gui::ITextureDynamicContentHandler;
using Hmi::Core::Gui::TextureDynamicContentObserver;

namespace {

// Records what happens to it in a log that outlives it.
class LoggingHandler : public ITextureDynamicContentHandler
{
public:
    // Holds a reference: the log must outlive the handler.
    LoggingHandler(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    ~LoggingHandler() override { log.push_back(name + " deleted"); }
    bool isValid() const override { return true; }
    bool isDataPending() const override { return pending; }
    std::string getArgumentText(unsigned short) override { return {}; }
    void setObserver(TextureDynamicContentObserver* observer) override
    {
        // Only this and the destructor write to the log, so an empty log means no observer change
        // and no deletion happened.
        log.push_back(name + (observer != nullptr ? " observed" : " detached"));
    }
    void setPaintActive(bool) override {}
    bool refreshParameters() override { return true; }

    std::vector<std::string>& log;
    std::string name;
    bool pending = false;
};

TEST(DynamicTextTest, externalTextWinsOnlyWhenNotEmpty)
{
    DynamicText text;
    EXPECT_EQ(nullptr, text.getText());
    EXPECT_FALSE(text.isValid());
    text.setText("own");
    // An empty external text does not hide the own text.
    text.setExternalText("");
    EXPECT_STREQ("own", text.getText());
    text.setExternalText("external");
    EXPECT_STREQ("external", text.getText());
    text.setText("");
    // Valid through the external text even with an empty own text; removing the external text
    // leaves it invalid.
    EXPECT_TRUE(text.isValid());
    text.setExternalText(nullptr);
    EXPECT_FALSE(text.isValid());
    // The length bounds the copy: 3 keeps "abc", while 10 over "ab" stops at its end.
    text.setText("abcdef", 3);
    EXPECT_STREQ("abc", text.getText());
    text.setText("ab", 10);
    EXPECT_STREQ("ab", text.getText());
}

TEST(DynamicTextTest, readyWhenValidAndNoDataPending)
{
    std::vector<std::string> log;
    DynamicText text;
    text.setText("a");
    // With no handler the text is ready as soon as it is valid.
    EXPECT_TRUE(text.isReady());
    auto* handler = new LoggingHandler(log, "h");
    text.setDynamicContentHandler(handler);
    handler->pending = true;
    EXPECT_FALSE(text.isReady());
    handler->pending = false;
    EXPECT_TRUE(text.isReady());
}

TEST(DynamicTextTest, ownsItsHandler)
{
    std::vector<std::string> log;
    {
        DynamicText text;
        auto* first = new LoggingHandler(log, "first");
        text.setDynamicContentHandler(first);
        // Setting the same handler again logs nothing: it is neither detached nor deleted.
        text.setDynamicContentHandler(first);
        EXPECT_TRUE(log.empty());
        text.setDynamicContentHandler(new LoggingHandler(log, "second"));
        // Replacing detaches the old handler before deleting it.
        EXPECT_EQ((std::vector<std::string>{"first detached", "first deleted"}), log);

        log.clear();
        // Removal detaches but does not delete; the caller owns the returned handler.
        ITextureDynamicContentHandler* removed = text.removeDynamicContentHandler();
        EXPECT_EQ(nullptr, text.getDynamicContentHandler());
        EXPECT_EQ((std::vector<std::string>{"second detached"}), log);
        delete removed;
        log.clear();
        text.setDynamicContentHandler(new LoggingHandler(log, "third"));
    }
    // Destruction detaches and deletes the held handler.
    EXPECT_EQ((std::vector<std::string>{"third detached", "third deleted"}), log);
}

TEST(DynamicTextTest, copiesNeverShareAHandler)
{
    std::vector<std::string> log;
    DynamicText source;
    source.setText("text");
    auto* handler = new LoggingHandler(log, "source");
    source.setDynamicContentHandler(handler);
    {
        DynamicText target;
        target.setDynamicContentHandler(new LoggingHandler(log, "target"));
        // Assignment copies the text, detaches and deletes the target's own handler, and takes
        // none from the source.
        target = source;
        EXPECT_STREQ("text", target.getText());
        EXPECT_EQ(nullptr, target.getDynamicContentHandler());
        EXPECT_EQ((std::vector<std::string>{"target detached", "target deleted"}), log);
        DynamicText copy(source);
        EXPECT_STREQ("text", copy.getText());
        EXPECT_EQ(nullptr, copy.getDynamicContentHandler());
    }
    EXPECT_EQ(handler, source.getDynamicContentHandler());
    // Only the target's two entries: the copies neither detached nor deleted the source's handler.
    EXPECT_EQ(2u, log.size());
}

} // namespace
