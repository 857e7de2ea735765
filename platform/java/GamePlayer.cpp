#include "platform/java/GamePlayer.h"

#include "platform/java/ClassCache.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"
#include "platform/java/JavaString.h"
#include "platform/java/Jvm.h"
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

// The player class and its activity field, found once: the class is a global reference kept for the
// process, so it stays loaded and the field id stays valid on every thread. A failed lookup is not kept.
struct ActivityField {
    jclass owner;
    jfieldID id;
};

const ActivityField& activityFieldOf(JNIEnv* env) {
    static const ActivityField field = [env] {
        CachedClass& owner = ClassCache::find(GamePlayer::className);
        return ActivityField{owner.type(),
                             owner.staticField(env, GamePlayer::activityField, "java.lang.Object")};
    }();
    return field;
}

} // namespace

JavaObject GamePlayer::currentActivity() {
    const LentActivity activity;
    return JavaObject::fromLocal(Jvm::env(), activity.object().get());
}

GamePlayer::LentActivity::LentActivity() : env_(Jvm::env()) {
    const ActivityField& field = activityFieldOf(env_);
    local_ = env_->GetStaticObjectField(field.owner, field.id);
    JavaError::throwIfPending(env_);
    if (local_) object_ = JavaObject::borrow(local_);
}

GamePlayer::LentActivity::~LentActivity() {
    if (local_) env_->DeleteLocalRef(local_);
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
