#include "hazards/message_handler.hpp"

#include <algorithm>

namespace hazards {

void MessageHandler::RegisterDelegate(MessageDelegate msgDele) { m_messageDelegates.push_back(std::move(msgDele)); }

bool MessageHandler::GiveMessage(MessageType msgType, platform::GameObject* go, const MessageData* msgData) {
    if (std::find(messages.begin(), messages.end(), msgType) == messages.end()) return false;
    // By index, re-reading the size: delegates may register more while we walk, and the
    // vector may move then. The walk holds the function it calls, so a reallocation during
    // the call cannot pull it from under us.
    for (size_t i = 0; i < m_messageDelegates.size(); ++i) {
        if (!m_messageDelegates[i].receiver.alive() || !m_messageDelegates[i].call) continue;
        std::shared_ptr<const MessageDelegate::Fn> fn = m_messageDelegates[i].call;
        (*fn)(msgType, go, msgData);
    }
    return true;
}

}  // namespace hazards
