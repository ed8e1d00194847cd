#include "engine/network_source_guard.h"

#include <QStringList>
#include <algorithm>
#include <gst/gst.h>
#include <vector>

namespace telvora {

namespace {

// What GStreamer's sources fetch from a server: web (and Shoutcast over the
// web), RTSP over TCP or HTTP (with or without TLS), RTMP and MMS. Every other
// scheme a source element handles is refused: local data (file, fd, data,
// resource, multifile, ...), devices (v4l2, cdda, dvb, dvd, ...) and those
// that wait for a sender (udp, rtp, srt, rist, rtspu, rtsp-sdp, ...).
constexpr const char *serverProtocols[] = {
    "http",  "https",  "icy",   "icyx",  "rtsp",   "rtspt",  "rtsph", "rtsps", "rtspst", "rtspsh",
    "rtmp",  "rtmps",  "rtmpt", "rtmpe", "rtmpte", "rtmpts", "mms",   "mmsh",  "mmst",
};

bool isServerProtocol(const char *protocol)
{
    for (const char *server : serverProtocols) {
        if (g_ascii_strcasecmp(protocol, server) == 0)
            return true;
    }
    return false;
}

// The refused schemes, collected from the registry before the guard is
// registered; null-terminated, as GStreamer reads them.
std::vector<char *> &refusedProtocols()
{
    static std::vector<char *> protocols;
    return protocols;
}

// The guard element: a GstElement that implements GstURIHandler.
struct RefusingSource {
    GstElement element;
    char *uri;
};
struct RefusingSourceClass {
    GstElementClass elementClass;
};

GstElementClass *g_parentClass = nullptr;

RefusingSource *refusingSource(gpointer instance)
{
    return static_cast<RefusingSource *>(instance);
}

GstStateChangeReturn changeState(GstElement *element, GstStateChange transition)
{
    if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
        const char *uri = refusingSource(element)->uri;
        GST_ELEMENT_ERROR(element, RESOURCE, OPEN_READ, ("Refused to open an address that is not fetched from a server"),
                          ("refused \"%s\"", uri ? uri : ""));
        return GST_STATE_CHANGE_FAILURE;
    }
    return g_parentClass->change_state(element, transition);
}

void finalize(GObject *object)
{
    g_free(refusingSource(object)->uri);
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

GstStaticPadTemplate sourceTemplate = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

// An always pad, as callers that link a source right after making it expect
// one; nothing ever flows through it.
void instanceInit(GTypeInstance *instance, gpointer)
{
    auto *element = GST_ELEMENT(instance);
    gst_element_add_pad(element, gst_pad_new_from_static_template(&sourceTemplate, "src"));
}

void classInit(gpointer klass, gpointer)
{
    g_parentClass = GST_ELEMENT_CLASS(g_type_class_peek_parent(klass));
    gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &sourceTemplate);
    G_OBJECT_CLASS(klass)->finalize = finalize;
    GST_ELEMENT_CLASS(klass)->change_state = changeState;
    gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Refused source", "Source",
                                          "Stands in for sources that do not fetch from a server; never starts",
                                          "Telvora");
}

GstURIType uriType(GType)
{
    return GST_URI_SRC;
}

const gchar *const *uriProtocols(GType)
{
    return refusedProtocols().data();
}

gchar *getUri(GstURIHandler *handler)
{
    return g_strdup(refusingSource(handler)->uri);
}

gboolean setUri(GstURIHandler *handler, const gchar *uri, GError **)
{
    g_free(refusingSource(handler)->uri);
    refusingSource(handler)->uri = g_strdup(uri);
    return TRUE;
}

void uriHandlerInit(gpointer interface, gpointer)
{
    auto *handler = static_cast<GstURIHandlerInterface *>(interface);
    handler->get_type = uriType;
    handler->get_protocols = uriProtocols;
    handler->get_uri = getUri;
    handler->set_uri = setUri;
}

// Every scheme that a registered source handles and that is not a server
// scheme. The registry lists the schemes of every installed plug-in without
// loading it.
void collectRefusedProtocols()
{
    std::vector<char *> &refused = refusedProtocols();
    GList *factories = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
    for (GList *item = factories; item; item = item->next) {
        auto *factory = GST_ELEMENT_FACTORY(item->data);
        if (gst_element_factory_get_uri_type(factory) != GST_URI_SRC)
            continue;
        for (const gchar *const *protocol = gst_element_factory_get_uri_protocols(factory); protocol && *protocol; ++protocol) {
            const bool known = std::any_of(refused.begin(), refused.end(),
                                           [&](const char *p) { return g_ascii_strcasecmp(p, *protocol) == 0; });
            if (!known && !isServerProtocol(*protocol))
                refused.push_back(g_ascii_strdown(*protocol, -1));
        }
    }
    gst_plugin_feature_list_free(factories);
    refused.push_back(nullptr);
}

// Above every rank a plug-in gives (the highest is GST_RANK_PRIMARY + 1), so
// that the guard is the element chosen for its schemes.
constexpr guint guardRank = GST_RANK_PRIMARY * 4;

bool registerGuard()
{
    GError *error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        g_clear_error(&error);
        return false;
    }
    collectRefusedProtocols();
    if (refusedProtocols().size() == 1)
        return true; // nothing to refuse
    const GTypeInfo info = {sizeof(RefusingSourceClass), nullptr, nullptr, classInit, nullptr, nullptr,
                            sizeof(RefusingSource),      0,       instanceInit, nullptr};
    const GType type = g_type_register_static(GST_TYPE_ELEMENT, "TelvoraRefusingSource", &info, GTypeFlags(0));
    const GInterfaceInfo handler = {uriHandlerInit, nullptr, nullptr};
    g_type_add_interface_static(type, GST_TYPE_URI_HANDLER, &handler);
    return gst_element_register(nullptr, "telvorarefusingsource", guardRank, type);
}

} // namespace

bool NetworkSourceGuard::install()
{
    static const bool installed = registerGuard();
    return installed;
}

bool NetworkSourceGuard::fetches(const QString &scheme)
{
    const QByteArray protocol = scheme.toLatin1();
    return install() && isServerProtocol(protocol.constData()) && gst_uri_protocol_is_supported(GST_URI_SRC, protocol.constData());
}

QStringList NetworkSourceGuard::refusedSchemes()
{
    QStringList schemes;
    if (!install())
        return schemes;
    for (const char *protocol : refusedProtocols()) {
        if (protocol)
            schemes << QString::fromLatin1(protocol);
    }
    return schemes;
}

} // namespace telvora
