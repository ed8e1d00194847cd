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
set(TELVORA_FEATURED_FIFA_IMAGE "https://upload.wikimedia.org/wikipedia/en/thumb/1/17/2026_FIFA_World_Cup_emblem.svg/640px-2026_FIFA_World_Cup_emblem.svg.jpg" CACHE STRING "")


# Featured channels 2 to 10: stream, logo and banner addresses, in list order.
macro(telvora_featured_channel key stream logo banner)
    set(TELVORA_FEATURED_${key}_STREAM "${stream}" CACHE STRING "")
    set(TELVORA_FEATURED_${key}_LOGO "${logo}" CACHE STRING "")
    set(TELVORA_FEATURED_${key}_BANNER "${banner}" CACHE STRING "")
endmacro()
telvora_featured_channel(MAZHAVIL_MANORAMA_HD
    "https://cdn-7.pishow.tv/live/1129/master.m3u8"
    "https://i.imgur.com/fjgzW20.png"
    "https://upload.wikimedia.org/wikipedia/commons/5/5e/Mazhavil_Manorama_HD_banner.png")
telvora_featured_channel(ASIANET_HD
    "http://217.20.112.199/asianet/index.m3u8"
    "https://upload.wikimedia.org/wikipedia/en/0/0b/Asianet_HD_logo.png"
    "https://upload.wikimedia.org/wikipedia/commons/3/3c/Asianet_HD_banner.jpg")
telvora_featured_channel(MANORAMA_NEWS
    "https://mmtvnews1.akamaized.net/v1/master/673630b269b766886555eebfddd4f27f3de3ab50/mmtvNewsCampaign1/index.m3u8"
    "https://i.imgur.com/adjRrVx.png"
    "https://upload.wikimedia.org/wikipedia/commons/8/8a/Manorama_News_banner.jpg")
telvora_featured_channel(MEDIA_ONE
    "https://cdn-3.pishow.tv/live/1481/master.m3u8"
    "https://i.imgur.com/oOb7d7R.png"
    "https://upload.wikimedia.org/wikipedia/commons/2/2d/MediaOne_TV_banner.jpg")
telvora_featured_channel(TWENTY_FOUR_NEWS
    "https://segment.yuppcdn.net/110322/channel24/playlist.m3u8"
    "https://i.imgur.com/eS2fVDh.png"
    "https://upload.wikimedia.org/wikipedia/commons/6/6f/Twenty_Four_News_banner.png")
telvora_featured_channel(ZEE_NEWS_MALAYALAM
    "https://d1vd9xhq6jlm48.cloudfront.net/out/v1/71fcc57c8fe74c5b938451bc2435a93e/index_4.m3u8"
    "https://i.imgur.com/MePj7ET.png"
    "https://upload.wikimedia.org/wikipedia/commons/9/9c/Zee_Malayalam_News_banner.jpg")
telvora_featured_channel(SAFARI_TV
    "https://j78dp346yq5r-hls-live.5centscdn.com/safari/live.stream/playlist.m3u8"
    "https://i.imgur.com/dSOfYyh.png"
    "https://upload.wikimedia.org/wikipedia/commons/1/1e/Safari_TV_banner.png")
telvora_featured_channel(NEWS_MALAYALAM_24X7
    "https://d18a8tqmogafg2.cloudfront.net/newsmalayalam/index.m3u8"
    "https://upload.wikimedia.org/wikipedia/commons/4/47/News_Malayalam_24x7_logo.png"
    "https://upload.wikimedia.org/wikipedia/commons/7/7b/News_Malayalam_24x7_banner.jpg")
telvora_featured_channel(KCL_TV
    "https://kcltv.livebox.co.in/kclhls/live.m3u8"
    "https://upload.wikimedia.org/wikipedia/commons/0/0f/KCL_TV_logo.png"
    "https://images.unsplash.com/photo-1593784991095-a205069470b6")

if(TELVORA_LOOPBACK_SETTINGS)
    set(TELVORA_LOOPBACK_SETTINGS_VALUE true)
else()
    set(TELVORA_LOOPBACK_SETTINGS_VALUE false)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
