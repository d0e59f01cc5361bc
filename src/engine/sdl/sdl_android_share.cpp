// The Android share sheet: an ACTION_SEND intent with a subject and a text, wrapped
// in a chooser and started from the current activity. Built for Android only.
#if defined(__ANDROID__)
#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include "engine/log.h"
#include "engine/sdl/sdl_backend.h"

namespace eng::sdl {

namespace {
// Clears a pending Java exception; true when there was one.
bool failed(JNIEnv* env, const char* step) {
    // Few JNI calls are allowed while an exception is pending, so it has to be cleared before the
    // caller goes on or cleans up.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    Log::error(std::string("Share: ") + step + " failed");
    return true;
}

// An unknown field gives null and leaves the exception pending for the caller's next failed()
// check.
jstring staticString(JNIEnv* env, jclass cls, const char* field) {
    jfieldID id = env->GetStaticFieldID(cls, field, "Ljava/lang/String;");
    return id ? static_cast<jstring>(env->GetStaticObjectField(cls, id)) : nullptr;
}
}  // namespace

// True means the chooser was started without an exception, not that the user went on to share
// anything.
bool androidShareText(const std::string& subject, const std::string& text, const std::string& chooserTitle) {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());  // the current activity
    if (!env || !activity) {
        Log::error("Share: no Android activity");
        return false;
    }
    // Every local reference made below belongs to this frame, so one pop frees them on each way
    // out. A full run makes 15, within the 16 asked for.
    if (env->PushLocalFrame(16) != 0) return false;
    bool ok = false;
    // Runs once; a break at any failed step leads to the shared cleanup below with ok still false.
    do {
        jclass intentClass = env->FindClass("android/content/Intent");
        // failed() stands first in these conditions so that the exception is cleared even when the
        // result is null as well.
        if (failed(env, "android.content.Intent") || !intentClass) break;
        jmethodID ctor = env->GetMethodID(intentClass, "<init>", "()V");
        jobject intent = ctor ? env->NewObject(intentClass, ctor) : nullptr;
        if (failed(env, "new Intent") || !intent) break;

        jmethodID setAction =
            env->GetMethodID(intentClass, "setAction", "(Ljava/lang/String;)Landroid/content/Intent;");
        jmethodID setType =
            env->GetMethodID(intentClass, "setType", "(Ljava/lang/String;)Landroid/content/Intent;");
        jmethodID putExtra = env->GetMethodID(
            intentClass, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
        jmethodID createChooser = env->GetStaticMethodID(
            intentClass, "createChooser",
            "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;");
        if (failed(env, "Intent methods") || !setAction || !setType || !putExtra || !createChooser) break;

        // The results of setAction, setType and putExtra are the intent itself: unused.
        env->CallObjectMethod(intent, setAction, staticString(env, intentClass, "ACTION_SEND"));
        env->CallObjectMethod(intent, setType, env->NewStringUTF("text/plain"));
        env->CallObjectMethod(intent, putExtra, staticString(env, intentClass, "EXTRA_SUBJECT"),
                              env->NewStringUTF(subject.c_str()));
        env->CallObjectMethod(intent, putExtra, staticString(env, intentClass, "EXTRA_TEXT"),
                              env->NewStringUTF(text.c_str()));
        if (failed(env, "filling the intent")) break;

        jobject chooser = env->CallStaticObjectMethod(intentClass, createChooser, intent,
                                                      env->NewStringUTF(chooserTitle.c_str()));
        if (failed(env, "createChooser") || !chooser) break;
        // Looks the method up on the activity's actual class; GetMethodID finds inherited methods
        // too.
        jclass activityClass = env->GetObjectClass(activity);
        jmethodID startActivity =
            env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V");
        if (failed(env, "startActivity") || !startActivity) break;
        env->CallVoidMethod(activity, startActivity, chooser);
        // startActivity returns nothing, so a pending exception is the only sign that it failed.
        ok = !failed(env, "startActivity");
    } while (false);
    // Null because no reference from the frame is needed afterwards.
    env->PopLocalFrame(nullptr);
    // The activity reference was obtained before the frame was pushed, so the pop does not free
    // it.
    env->DeleteLocalRef(activity);
    return ok;
}

}  // namespace eng::sdl
#endif
