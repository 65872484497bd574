#pragma once

#include "base/SaveFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// One element of a keyed XML document: named text values and, for binary nodes, a byte array. The document
// itself is a node too. Values set on a node belong to that node alone.
class XmlNode {
public:
    virtual ~XmlNode() = default;

    virtual void SetValue(const QString& name, const QString& text) = 0;
    // The text stored under `name`, or nothing when the node holds no such value.
    virtual std::optional<QString> GetValue(const QString& name) const = 0;

    virtual void SetBinary(bool bNew) = 0;
    virtual void SetBytes(const QByteArray& bytes) = 0;
    // The node's bytes, or nothing when it holds no binary content.
    virtual std::optional<QByteArray> GetBytes() const = 0;
};

// A keyed XML document that reads and writes the project file and the brand file. Each load and each save works
// on a new store that lives for that one operation. What SaveFile writes, LoadFile reads back whole: every value as
// the same text, every node with its values and bytes, nodes of a name in the order they were added. After a
// LoadFile that failed, the store is empty.
class XmlStore : public XmlNode {
public:
    virtual void NewDocument(const QString& rootName) = 0;
    virtual bool LoadFile(const QString& sFileName) = 0;
    virtual bool SaveFile(const QString& sFileName, FilePrivacy privacy, QString* error = nullptr) const = 0;

    // A new child node of the document; the store owns it.
    virtual XmlNode* AddNode(const QString& name, const QString& text) = 0;
    virtual int CountNodes(const QString& name) const = 0;
    // The child node of that name at a zero-based index, or null.
    virtual XmlNode* NodeAt(const QString& name, int index) = 0;
    // The first child node of that name, or null.
    virtual XmlNode* GetNode(const QString& name) = 0;
};

// A new, empty store of the program's implementation.
std::unique_ptr<XmlStore> NewXmlStore();
