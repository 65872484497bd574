#include "platform/XmlStore.h"

#include <QFile>

#include <pugixml.hpp>

#include <deque>
#include <map>
#include <string>
#include <vector>

// Layout: the root element; each named value is a child element named after its key, holding the text; each child
// node is a child element too; a binary node holds its bytes as base64 text and carries binary="1".
namespace {

const char* const kBinaryAttribute = "binary";
// A value holding characters XML cannot carry (NUL and the other control characters it forbids) is written as
// base64 of its UTF-8, marked with this attribute, so that it reads back the same and the file stays XML.
const char* const kEncodingAttribute = "encoding";
const char* const kBase64 = "base64";

bool fitsXml(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) {
            return false;
        }
    }
    return true;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The text of a value element as stored. A file written by hand may split it into several text and CDATA sections.
QString storedTextOf(const pugi::xml_node& element)
{
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return QString::fromStdString(text);
}

QString textOf(const pugi::xml_node& element)
{
    QString stored = storedTextOf(element);
    if (std::string_view(element.attribute(kEncodingAttribute).value()) != kBase64) {
        return stored;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : stored;
}

void replaceStoredText(pugi::xml_node element, const std::string& text)
{
    for (pugi::xml_node child = element.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            element.remove_child(child);
        }
        child = next;
    }
    if (!text.empty()) {
        element.prepend_child(pugi::node_pcdata).set_value(text.c_str());
    }
}

void replaceText(pugi::xml_node element, const QString& text)
{
    element.remove_attribute(kEncodingAttribute);
    if (fitsXml(text)) {
        replaceStoredText(element, text.toStdString());
        return;
    }
    element.append_attribute(kEncodingAttribute).set_value(kBase64);
    replaceStoredText(element, text.toUtf8().toBase64().toStdString());
}

// The operations a document and its child nodes share, on one element.
class PugiXmlNode final : public XmlNode {
public:
    explicit PugiXmlNode(pugi::xml_node element) : m_element(element) {}

    void SetValue(const QString& name, const QString& text) override { setValueOn(m_element, name, text); }
    std::optional<QString> GetValue(const QString& name) const override { return valueOf(m_element, name); }
    void SetBinary(bool bNew) override { setBinaryOn(m_element, bNew); }
    void SetBytes(const QByteArray& bytes) override { setBytesOn(m_element, bytes); }
    std::optional<QByteArray> GetBytes() const override { return bytesOf(m_element); }

    static void setValueOn(pugi::xml_node element, const QString& name, const QString& text);
    static std::optional<QString> valueOf(const pugi::xml_node& element, const QString& name);
    static void setBinaryOn(pugi::xml_node element, bool bNew);
    static void setBytesOn(pugi::xml_node element, const QByteArray& bytes);
    static std::optional<QByteArray> bytesOf(const pugi::xml_node& element);

private:
    pugi::xml_node m_element;
};

void PugiXmlNode::setValueOn(pugi::xml_node element, const QString& name, const QString& text)
{
    const std::string key = utf8(name);
    pugi::xml_node value = element.child(key.c_str());
    if (!value) {
        value = element.append_child(key.c_str());
    }
    replaceText(value, text);
}

std::optional<QString> PugiXmlNode::valueOf(const pugi::xml_node& element, const QString& name)
{
    const pugi::xml_node value = element.child(utf8(name).c_str());
    if (!value) {
        return std::nullopt;
    }
    return textOf(value);
}

void PugiXmlNode::setBinaryOn(pugi::xml_node element, bool bNew)
{
    if (!bNew) {
        element.remove_attribute(kBinaryAttribute);
        return;
    }
    pugi::xml_attribute binary = element.attribute(kBinaryAttribute);
    if (!binary) {
        binary = element.append_attribute(kBinaryAttribute);
    }
    binary.set_value("1");
}

void PugiXmlNode::setBytesOn(pugi::xml_node element, const QByteArray& bytes)
{
    // Bytes only make sense on a binary node; marking it here keeps a node from holding base64 that reads back
    // as text.
    setBinaryOn(element, true);
    replaceStoredText(element, bytes.toBase64().toStdString());
}

std::optional<QByteArray> PugiXmlNode::bytesOf(const pugi::xml_node& element)
{
    if (!element || std::string_view(element.attribute(kBinaryAttribute).value()) != "1") {
        return std::nullopt;
    }
    const QByteArray text = storedTextOf(element).toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

// pugixml also reads fragments: several root elements, or text beside the root. Neither is a document this store
// wrote.
bool isOneDocument(const pugi::xml_document& document)
{
    int elements = 0;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            ++elements;
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            if (!QString::fromUtf8(child.value()).trimmed().isEmpty()) {
                return false;
            }
        }
    }
    return elements == 1;
}

class StringWriter final : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override
    {
        m_bytes.append(static_cast<const char*>(data), qsizetype(size));
    }

    QByteArray m_bytes;
};

// pugixml writes CR raw, and every XML parser turns CR LF into LF, so a value holding CR LF would come back
// changed. The only raw CR the writer can emit is inside text (it indents with LF), so it becomes a reference.
QByteArray withCarriageReturnsEscaped(const QByteArray& xml)
{
    if (!xml.contains('\r')) {
        return xml;
    }
    QByteArray escaped = xml;
    escaped.replace("\r", "&#13;");
    return escaped;
}

class PugiXmlStore final : public XmlStore {
public:
    void SetValue(const QString& name, const QString& text) override { PugiXmlNode::setValueOn(root(), name, text); }
    std::optional<QString> GetValue(const QString& name) const override
    {
        return PugiXmlNode::valueOf(m_document.document_element(), name);
    }
    void SetBinary(bool bNew) override { PugiXmlNode::setBinaryOn(root(), bNew); }
    void SetBytes(const QByteArray& bytes) override { PugiXmlNode::setBytesOn(root(), bytes); }
    std::optional<QByteArray> GetBytes() const override { return PugiXmlNode::bytesOf(m_document.document_element()); }

    void NewDocument(const QString& rootName) override;
    bool LoadFile(const QString& sFileName) override;
    bool SaveFile(const QString& sFileName, FilePrivacy privacy, QString* error) const override;

    XmlNode* AddNode(const QString& name, const QString& text) override;
    int CountNodes(const QString& name) const override;
    XmlNode* NodeAt(const QString& name, int index) override;
    XmlNode* GetNode(const QString& name) override;

private:
    pugi::xml_node root();
    void clear();
    std::vector<PugiXmlNode*>& nodesNamed(const QString& name);

    pugi::xml_document m_document;
    // The child nodes of each name, built on first use: the loader walks thousands of nodes by index.
    std::map<QString, std::vector<PugiXmlNode*>> m_nodesByName;
    // Every node handed out; a deque keeps their addresses while it grows.
    std::deque<PugiXmlNode> m_wrappers;
};

void PugiXmlStore::clear()
{
    m_nodesByName.clear();
    m_wrappers.clear();
    m_document.reset();
}

pugi::xml_node PugiXmlStore::root()
{
    pugi::xml_node element = m_document.document_element();
    if (!element) {
        // A store used without NewDocument still needs somewhere to keep its values.
        element = m_document.append_child("Document");
    }
    return element;
}

void PugiXmlStore::NewDocument(const QString& rootName)
{
    clear();
    m_document.append_child(utf8(rootName).c_str());
}

bool PugiXmlStore::LoadFile(const QString& sFileName)
{
    clear();
    QFile file(sFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    // Whitespace-only text is a value like any other: a value of spaces must come back as spaces.
    const pugi::xml_parse_result result = m_document.load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!result || !isOneDocument(m_document)) {
        // pugixml keeps what it parsed before the error; half a file must not pass for the whole one.
        clear();
        return false;
    }
    return true;
}

bool PugiXmlStore::SaveFile(const QString& sFileName, FilePrivacy privacy, QString* error) const
{
    StringWriter writer;
    m_document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return SaveFileAtomically(sFileName, withCarriageReturnsEscaped(writer.m_bytes), privacy, error);
}

XmlNode* PugiXmlStore::AddNode(const QString& name, const QString& text)
{
    pugi::xml_node element = root().append_child(utf8(name).c_str());
    replaceText(element, text);
    PugiXmlNode* node = &m_wrappers.emplace_back(element);
    const auto known = m_nodesByName.find(name);
    if (known != m_nodesByName.end()) {
        known->second.push_back(node);
    }
    return node;
}

std::vector<PugiXmlNode*>& PugiXmlStore::nodesNamed(const QString& name)
{
    auto found = m_nodesByName.find(name);
    if (found == m_nodesByName.end()) {
        std::vector<PugiXmlNode*> nodes;
        const std::string key = utf8(name);
        for (pugi::xml_node child : m_document.document_element().children(key.c_str())) {
            nodes.push_back(&m_wrappers.emplace_back(child));
        }
        found = m_nodesByName.emplace(name, std::move(nodes)).first;
    }
    return found->second;
}

int PugiXmlStore::CountNodes(const QString& name) const
{
    const auto known = m_nodesByName.find(name);
    if (known != m_nodesByName.end()) {
        return int(known->second.size());
    }
    const std::string key = utf8(name);
    int count = 0;
    for (pugi::xml_node child : m_document.document_element().children(key.c_str())) {
        (void)child;
        ++count;
    }
    return count;
}

XmlNode* PugiXmlStore::NodeAt(const QString& name, int index)
{
    const std::vector<PugiXmlNode*>& nodes = nodesNamed(name);
    if (index < 0 || size_t(index) >= nodes.size()) {
        return nullptr;
    }
    return nodes[size_t(index)];
}

XmlNode* PugiXmlStore::GetNode(const QString& name)
{
    return NodeAt(name, 0);
}

} // namespace

std::unique_ptr<XmlStore> NewXmlStore()
{
    return std::make_unique<PugiXmlStore>();
}
