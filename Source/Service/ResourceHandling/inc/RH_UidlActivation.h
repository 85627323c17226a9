#ifndef RH_UIDL_ACTIVATION_H
#define RH_UIDL_ACTIVATION_H

#include "AbstractModel.h"
#include "PS_Parameter.h"
#include "RH_UidlCondition.h"

#include <cstdint>
#include <list>

namespace Hmi {
namespace Service {
namespace ResourceHandling {

// One part of an activation ("enable" or "visible"): up to two conditions joined by an
// operator. It tells its model by a layout event when its state may have changed.
class UidlActivationType
{
public:
    enum LogicOperator
    {
        Null = 0,
        Unknown = 1,
        And = 2,
        Or = 3
    };

    static constexpr unsigned int maxNumberOfConditions = 2;

    UidlActivationType();
    virtual ~UidlActivationType() = default;

    void setParent(App::Model::Widget::AbstractModel* model) { parent = model; }
    void request();
    bool isNull() const { return condition[0].isNull(); }
    bool isValid() const;
    bool isPending() const;
    bool isEnabled() const;
    void update();
    // For the owner that feeds values itself; sends no update.
    void updateParameterConditions(const ParameterService::Parameter& parameter);
    std::list<uint32_t> getConditionParameterIds() const;

    LogicOperator getLogicOperator() const { return logicOperator; }
    const UidlCondition& getCondition(unsigned int index) const { return condition[index]; }

private:
    friend class UidlActivationFactory;

    App::Model::Widget::AbstractModel* parent;
    UidlCondition condition[maxNumberOfConditions];
    LogicOperator logicOperator;
};

// Whether an element is enabled and whether it is visible. Models copy it from the reader
// and request it afterwards: registrations belong to the copy that was requested.
class UidlActivation
{
public:
    UidlActivation() = default;
    virtual ~UidlActivation() = default;

    UidlActivationType& getEnable() { return enable; }
    UidlActivationType& getVisible() { return visible; }
    const UidlActivationType& getEnable() const { return enable; }
    const UidlActivationType& getVisible() const { return visible; }
    bool isValid() const { return enable.isValid() || visible.isValid(); }
    bool isPending() const { return enable.isPending() || visible.isPending(); }
    void setParent(App::Model::Widget::AbstractModel* model);
    void request();

private:
    friend class UidlActivationFactory;

    UidlActivationType enable;
    UidlActivationType visible;
};

} // namespace ResourceHandling
} // namespace Service
} // namespace Hmi

#endif
