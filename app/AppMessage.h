#pragma once
// One message of the application bus: a number from AppMessageTypes.h, an integer parameter,
// the object or record it is about, and the object that sent it. Copied by value into the
// router's queue.
//
// The data is typed per message. The type that a message carries is declared once, where that type
// is visible (the bus cannot name the classes of higher layers), with TESSARO_APP_MESSAGE_DATA:
//
//     TESSARO_APP_MESSAGE_DATA(AppMsg::ObjectAdded, AnaObject);
//
// A sender passes data only through AppMessageSender::Send<AppMsg::ObjectAdded>(param, object),
// which takes a pointer to that type and nothing else; the untyped Send takes no data. A receiver
// reads it with message.DataOf<AppMsg::ObjectAdded>(), or DataOf<AppMsg::ObjectAdded,
// AppMsg::ObjectRemoved>() in a branch that serves several messages of the same type. Naming a
// message that carries no data, or messages of different types, does not compile; reading the data
// of a message of another number throws CCustomException.
#include <cstdint>
#include <type_traits>

namespace tessaro {

class AppMessageSender;

// The type of the data of message `Type` (member Data). Declared by TESSARO_APP_MESSAGE_DATA for
// the messages that carry data and left undefined for the others, so that naming their data (in
// DataOf or the typed Send) does not compile.
template <int Type>
struct AppMessageData;

// The pointer type of the data of message `Type`.
template <int Type>
using AppMessageDataPtr = typename AppMessageData<Type>::Data*;

// True when messages Type and Others all carry data, and data of the same type.
template <int Type, int... Others>
concept AppMessagesOfOneDataType =
    (std::is_same_v<typename AppMessageData<Type>::Data, typename AppMessageData<Others>::Data> && ...);

struct AppMessage
{
    std::int32_t type = 0;              // message number, AppMsg::First..AppMsg::Last
    std::int32_t param = 0;             // meaning per number
    void* data = nullptr;               // read through DataOf; may be null
    AppMessageSender* sender = nullptr; // null only for a queued message whose sender was destroyed

    // The data of this message, which must be one of the messages named (checked: throws
    // CCustomException for a message of another number). Null when the sender passed none.
    template <int Type, int... Others>
    std::enable_if_t<AppMessagesOfOneDataType<Type, Others...>, AppMessageDataPtr<Type>> DataOf() const
    {
        if (type != Type && ((type != Others) && ...))
            ThrowNotThisMessage(Type);
        return static_cast<AppMessageDataPtr<Type>>(data);
    }

    // True when the sender passed data (of the type declared for the message).
    bool HasData() const { return data != nullptr; }

private:
    [[noreturn]] void ThrowNotThisMessage(int expected) const;
};

} // namespace tessaro

// Declares that bus message `messageType` (an AppMsg constant) carries a pointer to `DataType`.
// Written once, inside namespace tessaro, in the header that declares DataType.
#define TESSARO_APP_MESSAGE_DATA(messageType, DataType)                                                      \
    template <>                                                                                              \
    struct AppMessageData<messageType>                                                                       \
    {                                                                                                        \
        using Data = DataType;                                                                               \
    }
