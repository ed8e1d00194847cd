#pragma once
// Names shared by the native plug-ins (host) and their App-side counterparts.

namespace telvora::plugins {

// Registration keys, in the fixed order the host registers them.
inline constexpr const char *mediaEngineLibsKey = "telvora.media_engine_libs";
inline constexpr const char *videoOutputKey = "telvora.video_output";
inline constexpr const char *packageInfoKey = "telvora.package_info";
inline constexpr const char *localDatabaseKey = "telvora.local_database";
inline constexpr const char *urlLauncherKey = "telvora.url_launcher";
inline constexpr const char *platformVideoPlayerKey = "telvora.platform_video_player";
inline constexpr const char *systemVolumeKey = "telvora.system_volume";
inline constexpr const char *keepAwakeKey = "telvora.keep_awake";

// Channels the plug-ins answer on.
inline constexpr const char *packageInfoChannel = "telvora/package_info";
inline constexpr const char *urlLauncherChannel = "telvora/url_launcher";
inline constexpr const char *keepAwakeChannel = "telvora/keep_awake";

// The media engine's library, by the names it is opened with, in order.
#if defined(__APPLE__)
inline constexpr const char *mediaEngineLibraryNames[] = {"libmpv.2.dylib", "libmpv.dylib"};
#else
inline constexpr const char *mediaEngineLibraryNames[] = {"libmpv.so.2", "libmpv.so.1", "libmpv.so"};
#endif

} // namespace telvora::plugins
