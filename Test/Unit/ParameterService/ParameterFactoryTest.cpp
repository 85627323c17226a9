/*
 * Checks how ParameterFactory builds Parameter and ExtendedParameter objects from definitions
 * looked up by id. A table of ids is compared field by field with the properties each built
 * parameter should have. Plain lookups cover failures, defaults, units, format settings and
 * string-to-enum mapping. Another test runs every factory call, failing ones included, and expects
 * the UidlReader lexer position to be unchanged after each. The last two tests build from a
 * ParameterReference with overrides: dynamic minimum or maximum providers, clamped or not
 * depending on the limit flag, and static overrides converted to the parameter's own data type.
 */
#include "LogCapture.h"
#include "PS_ParameterFactory.h"
#include "PS_ParameterReference.h"
#include "ParameterServiceFixture.h"
#include "RH_UidlReader.h"

#include <functional>

using Hmi::Core::Container::DataContainer;
using Hmi::Service::ParameterService::ExtendedParameter;
using Hmi::Service::ParameterService::Parameter;
using Hmi::Service::ParameterService::ParameterFactory;
using Hmi::Service::ParameterService::ParameterReference;
using Hmi::Service::ResourceHandling::UidlReader;
using namespace Hmi::Core::Localization;

namespace {

// Empty subclass that only renames the fixture; setup and teardown are those of
// ParameterServiceTest.
class ParameterFactoryTest : public ParameterServiceTest
{
};

// Expected properties of the extended parameter built for id; min, max and step are not compared
// for String rows.
struct Definition
{
    uint32_t id;
    bool valid;
    Parameter::ParameterType_enum kind;
    uint32_t extId;
    DataContainer::DataType_enum type;
    Parameter::CacheType_enum cache;
    UnitIdent_enum unit;
    UnitClass_enum unitClass;
    DataContainer min;
    DataContainer max;
    DataContainer step;
    int postPlaces;
};

// Returns a heap object built from a reference that carries only the id; the callers own it and
// delete it.
ExtendedParameter* extended(uint32_t id)
{
    const ParameterReference ref(static_cast<int32_t>(id));
    return ParameterFactory::createExtendedHeapParameter(ref);
}

} // namespace

TEST_F(ParameterFactoryTest, DefinitionsBecomeExtendedParameters)
{
    // Rows without their own limits expect the type's default raw minimum and maximum.
    const DataContainer u16Min(DataContainer::UInt16, DataContainer::getDefaultRawMinValue2Type(DataContainer::UInt16));
    const DataContainer u16Max(DataContainer::UInt16, DataContainer::getDefaultRawMaxValue2Type(DataContainer::UInt16));
    const DataContainer floatMin(DataContainer::Float, DataContainer::getDefaultRawMinValue2Type(DataContainer::Float));
    const DataContainer floatMax(DataContainer::Float, DataContainer::getDefaultRawMaxValue2Type(DataContainer::Float));
    const DataContainer text(DataContainer::String);
    // Row 7 is expected to be invalid with an undefined unit, row 8 keeps a 5.0 minimum, and row
    // 10 is a cachable percentage from 0 to 100 in steps of 5.
    const Definition table[] = {
        {1, true, Parameter::LocalParameter, 0, DataContainer::UInt16, Parameter::NotCachable, NoUnit, Neutral, u16Min,
         u16Max, DataContainer(DataContainer::UInt16, 1), 2},
        {3, true, Parameter::CfpParameter, 33, DataContainer::Float, Parameter::NotCachable, NoUnit, Neutral, floatMin,
         floatMax, DataContainer(DataContainer::Float, 1), 2},
        {5, true, Parameter::CfpParameter, 55, DataContainer::Float, Parameter::NotCachable, NoUnit, Neutral, floatMin,
         floatMax, DataContainer(DataContainer::Float, 1), 3},
        {6, true, Parameter::CfpParameter, 66, DataContainer::Int16, Parameter::NotCachable, NoUnit, Neutral,
         DataContainer(DataContainer::Int16, DataContainer::getDefaultRawMinValue2Type(DataContainer::Int16)),
         DataContainer(DataContainer::Int16, DataContainer::getDefaultRawMaxValue2Type(DataContainer::Int16)),
         DataContainer(DataContainer::Int16, 1), 2},
        {7, false, Parameter::CfpParameter, 77, DataContainer::UInt16, Parameter::NotCachable, UndefinedUnitIdent,
         Neutral, u16Min, u16Max, DataContainer(DataContainer::UInt16, 1), 2},
        {8, true, Parameter::CfpParameter, 88, DataContainer::Float, Parameter::NotCachable, NoUnit, Neutral,
         DataContainer(5.0f), floatMax, DataContainer(DataContainer::Float, 1), 2},
        {9, true, Parameter::CfpParameter, 99, DataContainer::String, Parameter::NotCachable, NoUnit, Neutral, text,
         text, text, 2},
        {10, true, Parameter::CanOpenParameter, 110, DataContainer::UInt16, Parameter::ScreenBasedCachable, Percent,
         Percentage, DataContainer(DataContainer::UInt16, 0), DataContainer(DataContainer::UInt16, 100),
         DataContainer(DataContainer::UInt16, 5), 2},
    };
    for (const Definition& d : table) {
        SCOPED_TRACE(d.id);
        std::unique_ptr<ExtendedParameter> e(extended(d.id));
        EXPECT_EQ(e->isValid(), d.valid);
        // Freshly built parameters are expected to be pending, whether valid or not.
        EXPECT_TRUE(e->isPending());
        EXPECT_EQ(e->getParameterType(), d.kind);
        EXPECT_EQ(e->getParamExtId(), d.extId);
        EXPECT_EQ(e->getDataType(), d.type);
        EXPECT_EQ(e->getCacheType(), d.cache);
        EXPECT_EQ(e->getUnitIdent(), d.unit);
        EXPECT_EQ(e->getUnitClass(), d.unitClass);
        EXPECT_EQ(e->getPostDecimalPlaces(), d.postPlaces);
        // A String parameter keeps String limits and step, reports 0 aligned raw data, and
        // setAlignedData(7) does not overwrite its "ab" value.
        if (d.type == DataContainer::String) {
            EXPECT_EQ(e->getMinValue().getType(), DataContainer::String);
            EXPECT_EQ(e->getMaxValue().getType(), DataContainer::String);
            EXPECT_EQ(e->getStepSize().getType(), DataContainer::String);
            EXPECT_EQ(e->getAlignedRawData(), 0u);
            e->setValue(DataContainer(DataContainer::String, reinterpret_cast<const unsigned char*>("ab"), 2));
            e->setAlignedData(7);
            EXPECT_STREQ(e->getValue().asString(), "ab");
            continue;
        }
        EXPECT_EQ(e->getMinValue(), d.min);
        EXPECT_EQ(e->getMaxValue(), d.max);
        EXPECT_EQ(e->getStepSize(), d.step);
    }
    std::unique_ptr<ExtendedParameter> adaptive(extended(5));
    EXPECT_TRUE(adaptive->hasAdaptiveStepping());
    std::unique_ptr<ExtendedParameter> percent(extended(10));
    // Id 10, with step 5, expects a large step of 10 and three digits before the decimal point.
    EXPECT_EQ(percent->getStepSizeLarge(), DataContainer(DataContainer::UInt16, 10));
    EXPECT_EQ(percent->getPreDecimalPlaces(), 3);
}

TEST_F(ParameterFactoryTest, PlainDefinitionsAndTheirFailures)
{
    LogCapture log;
    EXPECT_TRUE(ParameterFactory::createParameter(1).isValid());
    // Id 2 is known but its extended definition is missing, so the result is invalid and the log
    // names the id.
    EXPECT_FALSE(ParameterFactory::createParameter(2).isValid());
    EXPECT_TRUE(log.contains("Undefined extended parameter id 2"));
    // Id 4 fails on its data type, which is left as InvalidDataType.
    const Parameter unknownType = ParameterFactory::createParameter(4);
    EXPECT_FALSE(unknownType.isValid());
    EXPECT_EQ(unknownType.getDataType(), DataContainer::InvalidDataType);
    EXPECT_FALSE(ParameterFactory::createParameter(999).isValid());
    EXPECT_TRUE(log.contains("Unknown parameter [999]"));
    EXPECT_EQ(ParameterFactory::createParameter(11).getCacheType(), Parameter::GlobalCachable);

    const Parameter percent = ParameterFactory::createParameter(10);
    EXPECT_TRUE(percent.isPending());
    // Only some definitions carry a default: id 10 gives 42 and id 15 gives 21.5, while id 3 has
    // none and 999 is unknown; those last two return an invalid container and log why.
    EXPECT_EQ(ParameterFactory::getDefaultValue2Parameter(percent), DataContainer(DataContainer::UInt16, 42));
    EXPECT_FALSE(ParameterFactory::getDefaultValue2Parameter(ParameterFactory::createParameter(3)).isValid());
    EXPECT_TRUE(log.contains("No default value for parameter: 3"));
    EXPECT_FALSE(
        ParameterFactory::getDefaultValue2Parameter(Parameter(999, 0, DataContainer::UInt8, Parameter::LocalParameter))
            .isValid());
    EXPECT_TRUE(log.contains("Unknown parameter for reading default type (id: 999)"));
    EXPECT_EQ(ParameterFactory::getDefaultValue2Parameter(ParameterFactory::createParameter(15)), DataContainer(21.5f));

    EXPECT_EQ(ParameterFactory::getUnitIdent2Parameter(percent), Percent);
    EXPECT_EQ(ParameterFactory::getUnitClass2Parameter(percent), Percentage);
    EXPECT_EQ(ParameterFactory::getUnitIdent2Parameter(ParameterFactory::createParameter(1)), UndefinedUnitIdent);
    EXPECT_EQ(ParameterFactory::getUnitClass2Parameter(ParameterFactory::createParameter(1)), UndefinedUnitClass);

    // Id 6 sets its own float precision of 3 but keeps the locale's default integer precision; id
    // 10 sets an integer precision of 4.
    const FormatConfig_struct six = ParameterFactory::getFormatConfig2Parameter(ParameterFactory::createParameter(6));
    EXPECT_EQ(six.floatPrecision, 3);
    EXPECT_EQ(six.integerPrecision, Locale::getDefaultFormatConfig().integerPrecision);
    EXPECT_EQ(ParameterFactory::getFormatConfig2Parameter(percent).integerPrecision, 4);

    Parameter retyped = percent;
    // Only the copy is retyped; percent keeps its CAN-open type for the calls below.
    ParameterFactory::retypeParameterToCfp(retyped);
    EXPECT_EQ(retyped.getParameterType(), Parameter::CfpParameter);
    EXPECT_EQ(ParameterFactory::getParameterType2String("canopenhmi"), Parameter::CanOpenHmiParameter);
    EXPECT_EQ(ParameterFactory::getType2String("bool"), DataContainer::Bool);
    EXPECT_EQ(ParameterFactory::getUnitIdent2String("ohm"), Ohm);
    EXPECT_EQ(ParameterFactory::getUnitClass2String("electrical_resistance"), ElectricalResistance);
    // Unmatched strings map to the undefined value.
    EXPECT_EQ(ParameterFactory::getUnitClass2String("nonsense"), UndefinedUnitClass);
}

TEST_F(ParameterFactoryTest, EveryOperationLeavesTheReaderWhereItWas)
{
    UidlReader& reader = UidlReader::getInstance();
    // The reader is placed inside screen map 12 so the test can see whether factory lookups move
    // it.
    ASSERT_TRUE(reader.enterScreenMap(12, -1));
    const size_t position = reader.getLexerPosition();
    const Parameter percent = ParameterFactory::createParameter(10);
    const Parameter unknown(999, 0, DataContainer::UInt8, Parameter::LocalParameter);
    const std::function<void()> operations[] = {
        [] { ParameterFactory::createParameter(10); },
        [] { ParameterFactory::createParameter(999); },
        [] { ParameterFactory::createParameter(2); },
        [] { delete ParameterFactory::createHeapParameter(4); },
        [] { delete extended(10); },
        [] { delete extended(7); },
        [] { delete extended(999); },
        [&] { ParameterFactory::getDefaultValue2Parameter(percent); },
        [&] { ParameterFactory::getDefaultValue2Parameter(unknown); },
        [&] { ParameterFactory::getFormatConfig2Parameter(percent); },
        [&] { ParameterFactory::getFormatConfig2Parameter(unknown); },
        [&] { ParameterFactory::getUnitIdent2Parameter(percent); },
        [&] { ParameterFactory::getUnitClass2Parameter(unknown); },
    };
    // The position is checked after each call, so the index of the first call that moves the
    // reader is reported.
    for (size_t i = 0; i < sizeof(operations) / sizeof(operations[0]); ++i) {
        operations[i]();
        EXPECT_EQ(reader.getLexerPosition(), position) << "operation " << i;
    }
}

TEST_F(ParameterFactoryTest, DynamicLimitsKeepTheirProviderAndClampWithTheLimitFlag)
{
    struct Case
    {
        bool limit;
        unsigned int dynamic;
        unsigned int expected;
    };
    // Each case gives the limit flag, the dynamic value and the expected maximum. With the flag
    // set, the static 100 caps a dynamic 120 but lets 80 through; without the flag, 120 stays.
    const Case maxima[] = {{true, 120, 100}, {true, 80, 80}, {false, 120, 120}};
    for (const Case& c : maxima) {
        ParameterReference ref(10);
        ref.dynamicMaxRef.id = 11;
        ref.dynamicMaxRef.limitToOriginal(c.limit);
        // The static maximum is given as UInt32 yet the result compares as UInt16, the parameter's
        // type.
        ref.rawMaxValue = DataContainer(DataContainer::UInt32, 100);
        ExtendedParameter e;
        ParameterFactory::createExtendedParameter(ref, e);
        ASSERT_TRUE(e.hasDynamicMinMaxProvider()) << "a static override keeps the provider";
        e.getDynamicMinMaxProvider()->maxParameterForTest().setValue(DataContainer(DataContainer::UInt16, c.dynamic));
        EXPECT_EQ(e.getMaxValue(), DataContainer(DataContainer::UInt16, c.expected)) << c.dynamic;
    }
    // With the flag, a dynamic 10 is raised to 20 and 30 passes unchanged, so id 12's own minimum
    // is 20; without the flag, 10 stays.
    const Case minima[] = {{true, 10, 20}, {true, 30, 30}, {false, 10, 10}};
    for (const Case& c : minima) {
        ParameterReference ref(12);
        ref.dynamicMinRef.id = 11;
        ref.dynamicMinRef.limitToOriginal(c.limit);
        ExtendedParameter e;
        ParameterFactory::createExtendedParameter(ref, e);
        e.getDynamicMinMaxProvider()->minParameterForTest().setValue(DataContainer(DataContainer::UInt16, c.dynamic));
        EXPECT_EQ(e.getMinValue(), DataContainer(DataContainer::UInt16, c.expected)) << c.dynamic;
    }

    ParameterReference ref(10);
    ref.dynamicMaxRef.id = 11;
    ExtendedParameter e;
    ParameterFactory::createExtendedParameter(ref, e);
    // The parameter stays pending until both its own value and the dynamic maximum are set, and a
    // plain Parameter copy made before then is pending too.
    EXPECT_TRUE(e.isPending()) << "a pending limit makes the parameter pending";
    const Parameter copy = e;
    EXPECT_TRUE(copy.isPending());
    e.setValue(DataContainer(DataContainer::UInt16, 3));
    e.getDynamicMinMaxProvider()->maxParameterForTest().setValue(DataContainer(DataContainer::UInt16, 9));
    EXPECT_FALSE(e.isPending());
    // A UInt32 override of a UInt16 parameter is refused, yet the provider is dropped; the UInt16
    // override is then accepted.
    EXPECT_FALSE(e.overrideMaxValue(DataContainer(DataContainer::UInt32, 50)));
    EXPECT_FALSE(e.hasDynamicMinMaxProvider()) << "a refused override still drops the provider";
    EXPECT_TRUE(e.overrideMaxValue(DataContainer(DataContainer::UInt16, 50)));
    EXPECT_EQ(e.getMaxValue(), DataContainer(DataContainer::UInt16, 50));
    // No provider is left to release, so this returns false.
    EXPECT_FALSE(e.releaseProvider());
}

TEST_F(ParameterFactoryTest, ReferenceOverridesApplyInTheParametersType)
{
    ParameterReference ref(10);
    // Overrides are converted to the parameter's UInt16 type: the 2.7 minimum becomes 2 and the
    // UInt8 step of 2 becomes a UInt16 2.
    ref.rawMinValue = DataContainer(2.7f);
    ref.rawStepSize = DataContainer(DataContainer::UInt8, 2);
    // Overriding the unit leaves the definition's unit class, Percentage, in place.
    ref.unitIdent = Watt;
    ref.hasFlagAdaptiveStepping = true;
    ref.flagAdaptiveStepping = false;
    ref.hasPostDecimalPlaces = true;
    ref.postDecimalPlaces = 1;
    ExtendedParameter e;
    ParameterFactory::createExtendedParameter(ref, e);
    EXPECT_FALSE(e.hasDynamicMinMaxProvider());
    EXPECT_EQ(e.getMinValue(), DataContainer(DataContainer::UInt16, 2));
    EXPECT_EQ(e.getStepSize(), DataContainer(DataContainer::UInt16, 2));
    EXPECT_EQ(e.getUnitIdent(), Watt);
    EXPECT_EQ(e.getUnitClass(), Percentage);
    EXPECT_EQ(e.getPostDecimalPlaces(), 1);

    ParameterReference textRef(9);
    // A numeric maximum override on a String parameter leaves its maximum a String.
    textRef.rawMaxValue = DataContainer(DataContainer::UInt8, 2);
    ExtendedParameter text;
    ParameterFactory::createExtendedParameter(textRef, text);
    EXPECT_EQ(text.getMaxValue().getType(), DataContainer::String);
}
