#pragma once

// The query records the Flow requests are made of, each writing itself as the JSON the Flow
// site's JSON-RPC interface expects, and the eight request kinds with the bodies they send.
// Objects are written with their members in ascending key order, compact, UTF-8.

#include "app/shotgun/shotguntaskbase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <vector>

//! A reference to a Flow entity; only "id" and "type" are sent.
struct ShotgunEntity {
    ShotgunEntity() = default;
    ShotgunEntity(QString entityType, int entityId, QString entityName);

    QString type;
    int id = -1;
    QString name;
    bool isSet = false;

    QJsonObject getJSONObject() const;
};

//! One field assignment of a create or update: kind 1 text, 3 entity, 4 entity list.
struct ShotgunField {
    ShotgunField(QString name, QString value);
    ShotgunField(QString name, ShotgunEntity& value);
    ShotgunField(QString name, std::vector<ShotgunEntity>& value);

    QString textValue;
    ShotgunEntity entityValue;
    std::vector<ShotgunEntity> entityListValue;
    QString fieldName;
    int valueKind = 1;

    QJsonObject getJSONObject() const;
};

struct ShotgunCondition;

//! Conditions joined by "and" or "or"; nested through a type-6 condition.
struct ShotgunConditionGroup {
    ShotgunConditionGroup() = default;
    ShotgunConditionGroup(QString op, std::vector<ShotgunCondition> list);

    QString logicalOperator;
    std::vector<ShotgunCondition> conditions;

    QJsonObject getJSONObject() const;
};

//! One filter condition; the value type is 0 integer, 1 text, 2 boolean, 3 entity, 5 null,
//! 6 a nested group.
struct ShotgunCondition {
    ShotgunCondition(QString conditionPath, QString conditionRelation, bool value);
    ShotgunCondition(QString conditionPath, QString conditionRelation, int value);
    ShotgunCondition(QString conditionPath, QString conditionRelation, QString value);
    ShotgunCondition(QString conditionPath, QString conditionRelation, ShotgunEntity& value);
    //! A null pointer gives a null value (type 5).
    ShotgunCondition(QString conditionPath, QString conditionRelation, const char* value);
    explicit ShotgunCondition(ShotgunConditionGroup& nested);

    QString path;
    QString relation;
    int valueType = 0;
    ShotgunEntity entityValue;
    QString textValue;
    int intValue = 0;
    ShotgunConditionGroup group;
    bool boolValue = false;

    QJsonObject getJSONObject() const;
};

struct ShotgunFieldNameSorter {
    ShotgunFieldNameSorter() = default;
    ShotgunFieldNameSorter(QString name, bool isAscending);

    QString fieldName;
    bool ascending = true;

    //! An array holding the one sort object.
    QJsonArray getJSONObject() const;
};

struct ShotgunPaging {
    ShotgunPaging(int page, int perPage);

    int currentPage = 1;
    int entitiesPerPage = 200;

    QJsonObject getJSONObject() const;
};

namespace JSONUtilities {
QJsonArray VectorToJSONArray(const std::vector<QString>& texts);
QJsonArray VectorToJSONArray(const std::vector<ShotgunEntity>& entities);
QJsonArray VectorToJSONArray(const std::vector<ShotgunField>& fields);
} // namespace JSONUtilities

//! "info": the site's version and analytics site id.
class ShotgunLoginTask : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;
};

//! "get_session_token" by script name and key.
class RequestionSessionTokenApiKey : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;

    QString scriptName;
    QString scriptKey;
};

//! "get_session_token" by login and password; `authToken` is the two-factor code.
class RequestionSessionToken : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;

    QString userLogin;
    QString userPassword;
    QString authToken;
};

class ShotgunDeleteRequest : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;

    QString entityType;
    int entityId = 0;
    QString sessionToken;
};

class ShotgunUpdateRequest : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;

    QString entityType;
    int entityId = 0;
    std::vector<ShotgunField> fields;
    QString sessionToken;
};

class ShotgunCreateRequest : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;

    QString entityType;
    std::vector<QString> returnFields;
    std::vector<ShotgunField> fields;
    QString sessionToken;
};

//! "schema_field_read"; `projectId` -1 asks without a project.
class ShotgunSchemaRequest : public ShotgunTaskBase {
    Q_OBJECT
public:
    void Start(int) override;

    QString entityType;
    QString fieldName;
    QString sessionToken;
    int projectId = 0;
};

//! "read", page by page.
class ShotgunFindRequest : public ShotgunTaskBase {
    Q_OBJECT
public:
    ShotgunFindRequest() = default;
    void Start(int) override;

    QString entityType;
    std::vector<QString> returnFields;
    ShotgunConditionGroup filters;
    ShotgunFieldNameSorter sorter;
    int entitiesPerPage = 200;
    int currentPage = 1;
    QString sessionToken;
};

//! The body a kind sends (what `Start` stores in `requestBody`).
QString FlowRequestBody(const QString& method, const QJsonArray& params);
