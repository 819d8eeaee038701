/*
 * Builds the JSON bodies of the Flow requests and starts them. Small value types (entities,
 * fields, conditions, sorting, paging) each turn themselves into JSON, and each task's Start
 * assembles them into a parameter array. The shared post helper wraps that array with the method
 * name, stores body and address on the task and runs the base class's Start. Requests made within
 * a session put the token object first in the array; the login and info requests have none.
 */
#include "app/shotgun/shotguntask.h"

#include "app/shotgun/shotgun.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <utility>

ShotgunEntity::ShotgunEntity(QString entityType, int entityId, QString entityName)
    : type(std::move(entityType))
    , id(entityId)
    , name(std::move(entityName))
    , isSet(true) {}

QJsonObject ShotgunEntity::getJSONObject() const {
    // The name is left out: a link is sent as id and type only.
    return QJsonObject{{"id", id}, {"type", type}};
}

// `valueKind` records which member holds the value (1 text, 3 entity, 4 entity list), and
// getJSONObject reads only that one. A new kind needs a constructor and a case there.
ShotgunField::ShotgunField(QString name, QString value)
    : textValue(std::move(value))
    , fieldName(std::move(name))
    , valueKind(1) {}

ShotgunField::ShotgunField(QString name, ShotgunEntity& value)
    : entityValue(value)
    , fieldName(std::move(name))
    , valueKind(3) {}

ShotgunField::ShotgunField(QString name, std::vector<ShotgunEntity>& value)
    : entityListValue(value)
    , fieldName(std::move(name))
    , valueKind(4) {}

QJsonObject ShotgunField::getJSONObject() const {
    QJsonValue value;
    switch (valueKind) {
        case 3:
            value = entityValue.getJSONObject();
            break;
        case 4:
            value = JSONUtilities::VectorToJSONArray(entityListValue);
            break;
        default:
            value = textValue;
            break;
    }
    return QJsonObject{{"field_name", fieldName}, {"value", value}};
}

ShotgunConditionGroup::ShotgunConditionGroup(QString op, std::vector<ShotgunCondition> list)
    : logicalOperator(std::move(op))
    , conditions(std::move(list)) {}

// Groups and conditions call each other, so nested groups are written out to whatever depth they
// have. An empty group gives an empty "conditions" array.
QJsonObject ShotgunConditionGroup::getJSONObject() const {
    QJsonArray list;
    for (const ShotgunCondition& condition : conditions) {
        list.append(condition.getJSONObject());
    }
    return QJsonObject{{"conditions", list}, {"logical_operator", logicalOperator}};
}

// `valueType` picks the member that getJSONObject sends: 0 integer, 1 text, 2 boolean, 3 entity, 5
// null, 6 nested group.
ShotgunCondition::ShotgunCondition(QString conditionPath, QString conditionRelation, bool value)
    : path(std::move(conditionPath))
    , relation(std::move(conditionRelation))
    , valueType(2)
    , boolValue(value) {}

ShotgunCondition::ShotgunCondition(QString conditionPath, QString conditionRelation, int value)
    : path(std::move(conditionPath))
    , relation(std::move(conditionRelation))
    , valueType(0)
    , intValue(value) {}

ShotgunCondition::ShotgunCondition(QString conditionPath, QString conditionRelation, QString value)
    : path(std::move(conditionPath))
    , relation(std::move(conditionRelation))
    , valueType(1)
    , textValue(std::move(value)) {}

ShotgunCondition::ShotgunCondition(QString conditionPath, QString conditionRelation,
                                   ShotgunEntity& value)
    : path(std::move(conditionPath))
    , relation(std::move(conditionRelation))
    , valueType(3)
    , entityValue(value) {}

// Without this overload a string literal would choose the bool one, since a pointer converts to
// bool before it converts to QString. A null pointer becomes type 5 and is sent as JSON null.
ShotgunCondition::ShotgunCondition(QString conditionPath, QString conditionRelation,
                                   const char* value)
    : path(std::move(conditionPath))
    , relation(std::move(conditionRelation))
    , valueType(value ? 1 : 5)
    , textValue(value ? QString::fromUtf8(value) : QString()) {}

// `path` and `relation` stay unset, as a nested group is sent without them.
ShotgunCondition::ShotgunCondition(ShotgunConditionGroup& nested)
    : valueType(6)
    , group(nested) {}

QJsonObject ShotgunCondition::getJSONObject() const {
    QJsonValue value;
    switch (valueType) {
        case 0:
            value = intValue;
            break;
        case 1:
            value = textValue;
            break;
        case 2:
            value = boolValue;
            break;
        case 3:
            value = entityValue.getJSONObject();
            break;
        case 6:
            // Returns the group's own object directly, without the path, relation and values
            // wrapper below.
            return group.getJSONObject();
        default:
            value = QJsonValue(QJsonValue::Null);
            break;
    }
    // "values" is an array even for one value: path "id", relation "is" and 42 give
    // {"path":"id","relation":"is","values":[42]}.
    return QJsonObject{{"path", path}, {"relation", relation}, {"values", QJsonArray{value}}};
}

ShotgunFieldNameSorter::ShotgunFieldNameSorter(QString name, bool isAscending)
    : fieldName(std::move(name))
    , ascending(isAscending) {}

// Despite the name this returns an array, holding the single sort key; descending order on "id"
// gives [{"direction":"desc","field_name":"id"}].
QJsonArray ShotgunFieldNameSorter::getJSONObject() const {
    return QJsonArray{
        QJsonObject{{"direction", ascending ? "asc" : "desc"}, {"field_name", fieldName}}};
}

ShotgunPaging::ShotgunPaging(int page, int perPage)
    : currentPage(page)
    , entitiesPerPage(perPage) {}

QJsonObject ShotgunPaging::getJSONObject() const {
    return QJsonObject{{"current_page", currentPage}, {"entities_per_page", entitiesPerPage}};
}

namespace JSONUtilities {

QJsonArray VectorToJSONArray(const std::vector<QString>& texts) {
    QJsonArray array;
    for (const QString& text : texts) {
        array.append(text);
    }
    return array;
}

QJsonArray VectorToJSONArray(const std::vector<ShotgunEntity>& entities) {
    QJsonArray array;
    for (const ShotgunEntity& entity : entities) {
        array.append(entity.getJSONObject());
    }
    return array;
}

QJsonArray VectorToJSONArray(const std::vector<ShotgunField>& fields) {
    QJsonArray array;
    for (const ShotgunField& field : fields) {
        array.append(field.getJSONObject());
    }
    return array;
}

} // namespace JSONUtilities

QString FlowRequestBody(const QString& method, const QJsonArray& params) {
    // QJsonObject keeps its members sorted by key, which is the order the site is sent.
    const QJsonObject envelope{{"method_name", method}, {"params", params}};
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

namespace {

QJsonObject credentials(const QString& sessionToken) {
    return QJsonObject{{"session_token", sessionToken}};
}

void post(ShotgunTaskBase* task, const QString& method, const QJsonArray& params) {
    task->requestBody = FlowRequestBody(method, params);
    task->endpointUrl = ShotgunInstance()->apiUrl;
    // The qualified call runs the base class's Start and not the one that called post, which would
    // otherwise recurse. Body and address must be set before it.
    task->ShotgunTaskBase::Start(0);
}

} // namespace

void ShotgunLoginTask::Start(int) {
    post(this, "info", QJsonArray());
}

void RequestionSessionTokenApiKey::Start(int) {
    post(this, "get_session_token",
         QJsonArray{QJsonObject{{"script_key", scriptKey}, {"script_name", scriptName}}});
}

void RequestionSessionToken::Start(int) {
    QJsonObject login{{"user_login", userLogin}, {"user_password", userPassword}};
    // The key is sent only when there is a token, so a plain login carries just the name and
    // password.
    if (!authToken.isEmpty()) {
        login.insert("auth_token", authToken);
    }
    post(this, "get_session_token", QJsonArray{login});
}

void ShotgunDeleteRequest::Start(int) {
    post(
        this, "delete",
        QJsonArray{credentials(sessionToken), QJsonObject{{"id", entityId}, {"type", entityType}}});
}

// Sends only the fields in the list, each as a "field_name" and "value" pair; the entity itself is
// picked by id and type.
void ShotgunUpdateRequest::Start(int) {
    post(this, "update",
         QJsonArray{credentials(sessionToken),
                    QJsonObject{{"fields", JSONUtilities::VectorToJSONArray(fields)},
                                {"id", entityId},
                                {"type", entityType}}});
}

void ShotgunCreateRequest::Start(int) {
    post(this, "create",
         QJsonArray{credentials(sessionToken),
                    QJsonObject{{"fields", JSONUtilities::VectorToJSONArray(fields)},
                                {"return_fields", JSONUtilities::VectorToJSONArray(returnFields)},
                                {"type", entityType}}});
}

void ShotgunSchemaRequest::Start(int) {
    QJsonObject schema{{"field_name", fieldName}, {"type", entityType}};
    // -1 means no project: the key is then absent, not sent as null.
    if (-1 != projectId) {
        schema.insert("project", QJsonObject{{"id", projectId}, {"type", "Project"}});
    }
    post(this, "schema_field_read", QJsonArray{credentials(sessionToken), schema});
}

void ShotgunFindRequest::Start(int) {
    QJsonObject read{{"api_return_image_urls", true},
                     {"paging", ShotgunPaging(currentPage, entitiesPerPage).getJSONObject()},
                     {"return_fields", JSONUtilities::VectorToJSONArray(returnFields)},
                     {"type", entityType}};
    // An empty operator marks a filter group that was never set, and an empty field name an unset
    // sorter. Either key is then left out of the request, so a read can go out with paging alone.
    if (!filters.logicalOperator.isEmpty()) {
        read.insert("filters", filters.getJSONObject());
    }
    if (!sorter.fieldName.isEmpty()) {
        read.insert("sorts", sorter.getJSONObject());
    }
    post(this, "read", QJsonArray{credentials(sessionToken), read});
}
