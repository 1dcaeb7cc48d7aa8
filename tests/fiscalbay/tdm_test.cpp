#include "TDM.h"
#include "fiscalbaytest.h"

#include <QDir>

using namespace platform;
using namespace fiscalbay;

namespace {

QStringList fieldNames(const localtable::Layout& layout)
{
    QStringList names;
    for (const localtable::Field& f : layout.fields)
        names << f.name + ":" + QString::number(f.size);
    return names;
}

TEST(TDMTest, WorkTableIsMadeOnceInVexasDataFolder)
{
    TestInstallation inst;
    ScriptedDialogs dialogs;
    {
        TDM dm;
        dm.DataModuleCreate(dialogs);
        EXPECT_FALSE(dm.TBTipo75.isOpen());
    }
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    const QStringList made = QDir(inst.appDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(made, QStringList{"DADOS"});
    EXPECT_TRUE(QFile::exists(inst.appDir() + "/DADOS/tipo75.dat"));

    // The next start opens it where the generator looks for it.
    TDM dm;
    ASSERT_TRUE(dm.TBTipo75.open()) << dm.TBTipo75.error().toStdString();
    EXPECT_EQ(fieldNames(dm.TBTipo75.layout()), fieldNames(TDM::tipo75Layout()));
    EXPECT_EQ(fieldNames(dm.TBTipo75.layout()),
              (QStringList{"NREG:0", "GRUPO:0", "CODIGO:14", "DESCRICAO:40", "REF:3", "IPI:0", "ALIQ:0"}));
    ASSERT_TRUE(dm.TBTipo75.setIndexName("CODIGO"));
    ASSERT_TRUE(dm.TBTipo75.append() && dm.TBTipo75.setValue("CODIGO", "abc123") && dm.TBTipo75.post());
    EXPECT_TRUE(dm.TBTipo75.findKey({"ABC123"}));  // the CODIGO index ignores case
    dm.TBTipo75.close();
    dm.DataModuleCreate(dialogs);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(TDMTest, TableThatCannotBeMadeIsReported)
{
    TestInstallation inst;
    ScriptedDialogs dialogs;
    writeFile(inst.appDir() + "/DADOS/tipo75.dat", QByteArray(4096, 'x'));
    TDM dm;
    dm.DataModuleCreate(dialogs);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith("error: Não foi possível preparar a tabela de trabalho Tipo75"))
        << dialogs.shown[0].toStdString();
    EXPECT_FALSE(dm.TBTipo75.isOpen());
}

}  // namespace
