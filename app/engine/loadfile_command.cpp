/*
 * Builds the mpv_node tree of a loadfile command: an array of the command name, the address, the
 * mode, an index where wanted, and a map of options made from the request headers. The nodes hold
 * bare pointers into this object's own members, so the command is usable only while the object
 * lives and stays where it is. optionsFollowIndex tells from a version text whether the index
 * belongs in the array.
 */
#include "engine/loadfile_command.h"

#include <QRegularExpression>

namespace telvora::mpv {

namespace {

mpv_node stringNode(const char *text)
{
    mpv_node node{};
    node.format = MPV_FORMAT_STRING;
    node.u.string = const_cast<char *>(text);
    return node;
}

} // namespace

LoadfileCommand::LoadfileCommand(const QString &address, const RequestHeaders &headers, bool optionsAfterIndex)
    : m_address(address.toUtf8())
{
    // A repeated User-Agent or Referer keeps its last value, while other headers are all kept, in
    // order.
    QByteArray userAgent;
    QByteArray referrer;
    QList<QByteArray> fields;
    for (const auto &[name, value] : headers) {
        if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0)
            userAgent = value.toUtf8();
        else if (name.compare(QLatin1String("Referer"), Qt::CaseInsensitive) == 0)
            referrer = value.toUtf8();
        else
            fields.append(name.toUtf8() + ": " + value.toUtf8());
    }

    static const char *const names[maxOptions] = {"user-agent", "referrer", "http-header-fields"};
    const QByteArray values[maxOptions] = {userAgent, referrer, headerFieldsValue(fields)};
    int count = 0;
    for (int i = 0; i < maxOptions; ++i) {
        if (values[i].isEmpty())
            continue;
        // The member's copy keeps the bytes alive once the local values array is gone. count
        // advances only for options that are set, so the filled slots have no gaps.
        m_values[count] = values[i];
        m_keys[count] = const_cast<char *>(names[i]);
        m_optionNodes[count] = stringNode(m_values[count].constData());
        ++count;
    }
    m_optionList.num = count;
    m_optionList.values = m_optionNodes.data();
    m_optionList.keys = m_keys.data();

    int argumentCount = 0;
    m_arguments[argumentCount++] = stringNode("loadfile");
    m_arguments[argumentCount++] = stringNode(m_address.constData());
    m_arguments[argumentCount++] = stringNode("replace");
    if (optionsAfterIndex) {
        mpv_node index{};
        index.format = MPV_FORMAT_INT64;
        index.u.int64 = -1;
        m_arguments[argumentCount++] = index;
    }
    mpv_node options{};
    options.format = MPV_FORMAT_NODE_MAP;
    options.u.list = &m_optionList;
    m_arguments[argumentCount++] = options;

    m_argumentList.num = argumentCount;
    m_argumentList.values = m_arguments.data();
    m_command.format = MPV_FORMAT_NODE_ARRAY;
    m_command.u.list = &m_argumentList;
}

bool LoadfileCommand::optionsFollowIndex(QByteArrayView mpvVersion)
{
    static const QRegularExpression version(QStringLiteral(R"((\d+)\.(\d+))"));
    const QRegularExpressionMatch match = version.match(QString::fromUtf8(mpvVersion));
    // A text without a number pair is treated as a new version.
    if (!match.hasMatch())
        return true;
    const int major = match.capturedView(1).toInt();
    const int minor = match.capturedView(2).toInt();
    // "0.37.0" gives false; "0.38.0" and "1.0" give true.
    return major > 0 || minor >= 38;
}

QByteArray LoadfileCommand::headerFieldsValue(const QList<QByteArray> &fields)
{
    QByteArray value;
    for (const QByteArray &field : fields) {
        if (!value.isEmpty())
            value += ',';
        // libmpv splits the list at each comma that no backslash precedes,
        // and drops that backslash.
        QByteArray escaped = field;
        // The fields "A: x,y" and "B: z" become "A: x\,y,B: z", which splits back into two.
        escaped.replace(",", "\\,");
        value += escaped;
    }
    return value;
}

} // namespace telvora::mpv
