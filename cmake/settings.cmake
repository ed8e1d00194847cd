# Built-in settings: compiled into App, changed only by reconfiguring the build.
# Tests construct services with loopback addresses instead of these.

set(TELVORA_PLAYLIST_URL "https://iptv-org.github.io/iptv/languages/mal.m3u"
    CACHE STRING "Address of the channel playlist")
set(TELVORA_REMOTE_DOCUMENT_ROOT "https://telvora-live-default-rtdb.firebaseio.com"
    CACHE STRING "Root address of the remote database that holds the event channel's stream address")
set(TELVORA_DEVELOPER_NAME "Telvora Team" CACHE STRING "Developer's name shown on the about page")
set(TELVORA_DEVELOPER_WEBSITE "https://github.com/iptv-org/iptv" CACHE STRING "Developer's website")

# Featured channels: stream, logo and banner addresses.
set(TELVORA_FEATURED_FIFA_STREAM "https://live.telvora.tv/worldcup/index.m3u8" CACHE STRING "")
set(TELVORA_FEATURED_FIFA_FALLBACK "https://cdn.telvora.tv/fonts/stream.woff2?channel=worldcup" CACHE STRING "")
set(TELVORA_FEATURED_FIFA_IMAGE "https://upload.wikimedia.org/wikipedia/en/thumb/1/17/2026_FIFA_World_Cup_emblem.svg/640px-2026_FIFA_World_Cup_emblem.svg.jpg" CACHE STRING "")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
