# Built-in settings: compiled into App, changed only by reconfiguring the build.
# Tests construct services with loopback addresses instead of these.

option(TELVORA_LOOPBACK_SETTINGS "Every built-in address is on 127.0.0.1 (the tests' build)" OFF)

set(TELVORA_PLAYLIST_URL "https://iptv-org.github.io/iptv/languages/mal.m3u"
    CACHE STRING "Address of the channel playlist")
set(TELVORA_REMOTE_DOCUMENT_ROOT "https://telvora-live-default-rtdb.firebaseio.com"
    CACHE STRING "Root address of the remote database that holds the event channel's stream address")
set(TELVORA_DEVELOPER_NAME "Telvora Team" CACHE STRING "Developer's name shown on the about page")
set(TELVORA_DEVELOPER_WEBSITE "https://github.com/iptv-org/iptv" CACHE STRING "Developer's website")

# Featured channels: stream, logo and banner addresses.
set(TELVORA_FEATURED_FIFA_STREAM "https://live.telvora.tv/worldcup/index.m3u8" CACHE STRING "")
set(TELVORA_FEATURED_FIFA_FALLBACK "https://cdn.telvora.tv/fonts/stream.woff2?channel=worldcup" CACHE STRING "")
# No public picture of the event channel is known: without a banner and a logo
# its slide shows the red-to-black background with its texts.
set(TELVORA_FEATURED_FIFA_IMAGE "" CACHE STRING "Logo and banner of the event channel")


# Featured channels 2 to 10: stream, logo and banner addresses, in list order.
# Only addresses seen in public channel data are used. Where no picture of a
# channel is known the address is empty: an empty banner shows the channel's
# logo faintly on the slide, an empty logo leaves the slide's gradient (an
# address that does not exist would show a black slide instead).
macro(telvora_featured_channel key stream logo banner)
    set(TELVORA_FEATURED_${key}_STREAM "${stream}" CACHE STRING "")
    set(TELVORA_FEATURED_${key}_LOGO "${logo}" CACHE STRING "")
    set(TELVORA_FEATURED_${key}_BANNER "${banner}" CACHE STRING "")
endmacro()
telvora_featured_channel(MAZHAVIL_MANORAMA_HD
    "https://cdn-7.pishow.tv/live/1129/master.m3u8"
    "https://i.imgur.com/fjgzW20.png"
    "")
telvora_featured_channel(ASIANET_HD
    "http://217.20.112.199/asianet/index.m3u8"
    ""
    "")
telvora_featured_channel(MANORAMA_NEWS
    "https://mmtvnews1.akamaized.net/v1/master/673630b269b766886555eebfddd4f27f3de3ab50/mmtvNewsCampaign1/index.m3u8"
    "https://i.imgur.com/adjRrVx.png"
    "")
telvora_featured_channel(MEDIA_ONE
    "https://cdn-3.pishow.tv/live/1481/master.m3u8"
    "https://i.imgur.com/oOb7d7R.png"
    "")
telvora_featured_channel(TWENTY_FOUR_NEWS
    "https://segment.yuppcdn.net/110322/channel24/playlist.m3u8"
    "https://i.imgur.com/eS2fVDh.png"
    "")
telvora_featured_channel(ZEE_NEWS_MALAYALAM
    "https://d1vd9xhq6jlm48.cloudfront.net/out/v1/71fcc57c8fe74c5b938451bc2435a93e/index_4.m3u8"
    "https://i.imgur.com/MePj7ET.png"
    "")
telvora_featured_channel(SAFARI_TV
    "https://j78dp346yq5r-hls-live.5centscdn.com/safari/live.stream/playlist.m3u8"
    "https://i.imgur.com/dSOfYyh.png"
    "")
telvora_featured_channel(NEWS_MALAYALAM_24X7
    "https://d18a8tqmogafg2.cloudfront.net/newsmalayalam/index.m3u8"
    ""
    "")
telvora_featured_channel(KCL_TV
    "https://kcltv.livebox.co.in/kclhls/live.m3u8"
    ""
    "")

if(TELVORA_LOOPBACK_SETTINGS)
    set(TELVORA_LOOPBACK_SETTINGS_VALUE true)
else()
    set(TELVORA_LOOPBACK_SETTINGS_VALUE false)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
