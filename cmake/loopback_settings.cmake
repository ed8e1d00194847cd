# Initial cache (cmake -C) for a build whose every built-in address is on
# 127.0.0.1:18473, so that the real program can be run by tests without reaching
# the internet: nothing listens there unless a test serves the playlist, the
# remote document, pictures and streams under these paths.
set(loopback "http://127.0.0.1:18473")
set(TELVORA_LOOPBACK_SETTINGS ON CACHE BOOL "")
set(TELVORA_PLAYLIST_URL "${loopback}/iptv/languages/mal.m3u" CACHE STRING "")
set(TELVORA_REMOTE_DOCUMENT_ROOT "${loopback}/firebase" CACHE STRING "")
set(TELVORA_DEVELOPER_WEBSITE "${loopback}/developer" CACHE STRING "")
set(TELVORA_FEATURED_FIFA_STREAM "${loopback}/featured/fifa/index.m3u8" CACHE STRING "")
set(TELVORA_FEATURED_FIFA_FALLBACK "${loopback}/featured/fifa/stream.woff2?channel=worldcup" CACHE STRING "")
set(TELVORA_FEATURED_FIFA_IMAGE "${loopback}/featured/fifa/banner.jpg" CACHE STRING "")
foreach(key MAZHAVIL_MANORAMA_HD ASIANET_HD MANORAMA_NEWS MEDIA_ONE TWENTY_FOUR_NEWS
            ZEE_NEWS_MALAYALAM SAFARI_TV NEWS_MALAYALAM_24X7 KCL_TV)
    string(TOLOWER ${key} name)
    set(TELVORA_FEATURED_${key}_STREAM "${loopback}/featured/${name}/index.m3u8" CACHE STRING "")
    set(TELVORA_FEATURED_${key}_LOGO "${loopback}/featured/${name}/logo.png" CACHE STRING "")
    set(TELVORA_FEATURED_${key}_BANNER "${loopback}/featured/${name}/banner.jpg" CACHE STRING "")
endforeach()
# The banners' file types are those of the production pictures; KCL TV's address
# has no file extension.
foreach(key MAZHAVIL_MANORAMA_HD TWENTY_FOUR_NEWS SAFARI_TV)
    string(TOLOWER ${key} name)
    set(TELVORA_FEATURED_${key}_BANNER "${loopback}/featured/${name}/banner.png" CACHE STRING "" FORCE)
endforeach()
set(TELVORA_FEATURED_KCL_TV_BANNER "${loopback}/featured/kcl_tv/banner" CACHE STRING "" FORCE)
