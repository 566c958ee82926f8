// Typed data of the bus messages: a sender passes only the type declared for the message, a
// receiver reads it back through the message's name, and reading it through another message fails.
#include "app/AppMessage.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace tessaro;

namespace {

// What the compiler accepts: DataOf only for messages that carry data (several only when they carry
// the same type), Send with data only of the declared type, the untyped Send only without data.
template <int... Types>
constexpr bool CanRead = requires(const AppMessage& message)
{
    message.DataOf<Types...>();
};
template <int Type, class Data>
constexpr bool CanSendWith = requires(AppMessageSender& sender, Data* data)
{
    sender.Send<Type>(0, data);
};
template <class Data>
constexpr bool CanSendUntypedWith = requires(AppMessageSender& sender, Data* data)
{
    sender.Send(AppMsg::TrendCursorChosen, 0, data);
};

static_assert(CanRead<AppMsg::TrendCursorChosen>);
static_assert(CanRead<AppMsg::TrendCursorMoving, AppMsg::TrendCursorChosen>);
static_assert(!CanRead<AppMsg::IdleTick>);
static_assert(!CanRead<AppMsg::TrendCursorChosen, AppMsg::IdleTick>);
static_assert(CanSendWith<AppMsg::TrendCursorChosen, CDateTime>);
static_assert(!CanSendWith<AppMsg::TrendCursorChosen, int>);
static_assert(!CanSendWith<AppMsg::IdleTick, CDateTime>);
static_assert(!CanSendUntypedWith<CDateTime>);

class Reader : public AppMessageSubscriber
{
public:
    explicit Reader(std::function<void(const AppMessage&)> read)
        : AppMessageSubscriber(AppMessageList::Normal), m_read(std::move(read))
    {}
    void OnAppMessage(const AppMessage& message) override { m_read(message); }

private:
    std::function<void(const AppMessage&)> m_read;
};

class TrendWindow : public AppMessageSender
{};

} // namespace

TEST(AppMessageData, TheReceiverReadsWhatTheSenderPassed)
{
    TrendWindow window;
    CDateTime cursor(45000.25);
    const CDateTime* chosen = nullptr;
    const CDateTime* eitherCursorMessage = nullptr;
    Reader reader([&](const AppMessage& message) {
        if (message.type != AppMsg::TrendCursorChosen)
            return;
        chosen = message.DataOf<AppMsg::TrendCursorChosen>();
        eitherCursorMessage = message.DataOf<AppMsg::TrendCursorMoving, AppMsg::TrendCursorChosen>();
    });

    window.Send<AppMsg::TrendCursorChosen>(0, &cursor);
    EXPECT_EQ(chosen, &cursor);
    EXPECT_EQ(eitherCursorMessage, &cursor);
}

TEST(AppMessageData, ReadingTheDataOfAnotherMessageFails)
{
    TrendWindow window;
    CDateTime cursor(45000.25);
    int failures = 0;
    Reader reader([&](const AppMessage& message) {
        if (message.type != AppMsg::TrendCursorChosen && message.type != AppMsg::ZoomChanged)
            return;
        try {
            message.DataOf<AppMsg::TrendCursorMoving>();
        } catch (const CCustomException&) {
            ++failures;
        }
    });

    window.Send<AppMsg::TrendCursorChosen>(0, &cursor); // same data type, other message
    window.Send(AppMsg::ZoomChanged, 0, nullptr);       // a message without data
    EXPECT_EQ(failures, 2);
}

TEST(AppMessageData, AMessageSentWithoutItsDataReadsAsNull)
{
    TrendWindow window;
    bool read = false;
    Reader reader([&](const AppMessage& message) {
        if (message.type != AppMsg::TrendCursorMoving)
            return;
        read = true;
        EXPECT_FALSE(message.HasData());
        EXPECT_EQ(message.DataOf<AppMsg::TrendCursorMoving>(), nullptr);
    });

    window.Send(AppMsg::TrendCursorMoving, 0, nullptr);
    EXPECT_TRUE(read);
}
