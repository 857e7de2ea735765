#include "platform/java/GamePlayer.h"

#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"
#include "platform/java/JavaString.h"
#include "platform/java/LocalFrame.h"
#include "platform/java/PlayerMessageQueue.h"

namespace java {
namespace {

void JNICALL sendMessage(JNIEnv* env, jclass, jstring objectName, jstring operation, jstring text) {
    try {
        PlayerMessage message{JavaString::toUtf8(env, objectName).value_or(""),
                              JavaString::toUtf8(env, operation).value_or(""), JavaString::toUtf8(env, text)};
        PlayerMessageQueue::instance().push(std::move(message));
    } catch (const std::exception& error) {
        if (jclass type = env->FindClass("java/lang/RuntimeException")) env->ThrowNew(type, error.what());
    }
}

} // namespace

JavaObject GamePlayer::currentActivity() {
    return JavaClass(className).getStaticObject(activityField);
}

void GamePlayer::setCurrentActivity(const JavaObject& activity) {
    JavaClass(className).setStaticObject(activityField, activity);
}

void GamePlayer::registerNatives(JNIEnv* env) {
    LocalFrame frame(env, 4);
    jclass player = env->FindClass("com/quellhaven/player/GamePlayer");
    JavaError::throwIfPending(env);
    const JNINativeMethod methods[] = {
        {const_cast<char*>("sendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendMessage)},
    };
    env->RegisterNatives(player, methods, 1);
    JavaError::throwIfPending(env);
}

} // namespace java
