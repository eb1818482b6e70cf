/*
 * Checks the files installed beside the test binary through TPathInfo, the same paths the program
 * uses: faces and their picker page, the waiting animation, head pictures, expand and collapse
 * glyphs, notification sounds and the SQLite dictionary. Each format is decoded independently:
 * QImageReader for pictures, a hand-written RIFF walker for sounds, and a read-only named
 * QSqlDatabase connection for the dictionary. Pictures are compared by a SHA-1 of their pixels, so
 * duplicates are caught even when the file bytes differ.
 */
#include "core/TPathInfo.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

using quillon::test::ReadFileBytes;

// What the build laid out in the program folder, read the way the program will read it.

namespace {

TPathInfo Program()
{
    // The macro must expand to a string literal, since QStringLiteral takes it as one.
    return TPathInfo(QStringLiteral(QUILLON_TEST_BIN_DIR));
}

QString FaceName(int Number)
{
    // Names are zero-padded to two digits: 7 gives "07.Gif", and 120 gives "120.Gif".
    return QStringLiteral("%1.Gif").arg(Number, 2, 10, QChar('0'));
}

QImage ReadImage(const QString& Path, const char* Format)
{
    QImageReader reader(Path, Format);
    const QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << Path.toStdString() << ": "
                                 << reader.errorString().toStdString();
    // Converting to ARGB32 gives every picture 4 bytes per pixel, which PixelDigest relies on.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray PixelDigest(const QImage& Image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Only width*4 bytes of each line are hashed, skipping any scan-line padding, so pictures with
    // equal pixels give equal digests.
    for (int y = 0; y < Image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(Image.constScanLine(y)),
                                    Image.width() * 4));
    return hash.result();
}

bool IsGrey(const QImage& Image)
{
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            // Fully transparent pixels are ignored, so an invisible coloured background does not
            // count as colour.
            if (qAlpha(p) > 0 && (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p)))
                return false;
        }
    return true;
}

struct TWave
{
    quint16 Format = 0, Channels = 0, BlockAlign = 0, Bits = 0;
    quint32 Rate = 0;
    QByteArray Samples;
};

// Walks the RIFF chunks the way a strict player does; nullopt for anything malformed.
std::optional<TWave> ParseWave(const QByteArray& Bytes)
{
    const auto u32 = [&](qsizetype At) {
        return qFromLittleEndian<quint32>(Bytes.constData() + At);
    };
    const auto u16 = [&](qsizetype At) {
        return qFromLittleEndian<quint16>(Bytes.constData() + At);
    };
    // The RIFF size counts everything after the first 8 bytes, so a 1000-byte file must state 992.
    if (Bytes.size() < 12 || !Bytes.startsWith("RIFF") || Bytes.mid(8, 4) != "WAVE" ||
        u32(4) != quint32(Bytes.size() - 8))
        return std::nullopt;
    TWave wave;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= Bytes.size();) {
        const QByteArray id = Bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        // A chunk claiming more bytes than remain in the file makes the whole file malformed.
        if (at + 8 + size > Bytes.size())
            return std::nullopt;
        // Offsets are relative to the chunk data: format at 0, channels at 2, rate at 4, block
        // align at 12 and bits at 14. The byte rate at 8 is not read.
        if (id == "fmt " && size >= 16) {
            wave.Format = u16(at + 8);
            wave.Channels = u16(at + 10);
            wave.Rate = u32(at + 12);
            wave.BlockAlign = u16(at + 20);
            wave.Bits = u16(at + 22);
            haveFormat = true;
        } else if (id == "data") {
            wave.Samples = Bytes.mid(at + 8, size);
        }
        // Chunks are padded to an even length, so a 5-byte chunk advances 8+5+1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    // Both a fmt chunk and non-empty data are required. A later data chunk replaces an earlier
    // one.
    if (!haveFormat || wave.Samples.isEmpty())
        return std::nullopt;
    return wave;
}

QStringList ExchangeNames()
{
    // These names must equal the Belong column exactly.
    return {QStringLiteral("上海期货交易所"),     QStringLiteral("上海国际能源交易中心"),
            QStringLiteral("大连商品交易所"),     QStringLiteral("郑州商品交易所"),
            QStringLiteral("中国金融期货交易所"), QStringLiteral("广州期货交易所")};
}

class TDictionary
{
public:
    // Destroying TDictionary removes the connection, so declare it before any QSqlQuery it hands
    // out; those queries are then destroyed first.
    TDictionary()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(Program().DictDataFile());
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        Opened = db.open();
    }
    ~TDictionary() { QSqlDatabase::removeDatabase(Name); }

    QSqlQuery Query(const QString& Sql) const
    {
        QSqlQuery query(QSqlDatabase::database(Name));
        EXPECT_TRUE(query.exec(Sql)) << Sql.toStdString();
        return query;
    }

    bool Opened = false;

private:
    const QString Name = QStringLiteral("installed-dictionary");
};

} // namespace

// Every path comes from TPathInfo, so a misplaced file fails with its path in the message.
TEST(InstalledAssets, EveryFileIsWhereTheProgramLooksForIt)
{
    const TPathInfo paths = Program();
    const QStringList files = {
        paths.FaceHtmlFile(),       paths.WaitImgFile(),          paths.ExpandFile(),
        paths.CollapseFile(),       paths.GetWomanHeadFile(true), paths.GetWomanHeadFile(false),
        paths.GetManHeadFile(true), paths.GetManHeadFile(false),  paths.NoticeSoundFile(),
        paths.MessageSoundFile(),   paths.PubMessageSoundFile(),  paths.CmdSoundFile(),
        paths.IMMessageSoundFile(), paths.DictDataFile()};
    for (const QString& file : files)
        EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
}

TEST(InstalledAssets, FacesAreOneHundredTwentyDistinctGifPictures)
{
    const QString folder = Program().FacePath();
    QSet<QByteArray> seen;
    for (int number = 1; number <= 120; ++number) {
        const QString file = folder + FaceName(number);
        SCOPED_TRACE(file.toStdString());
        // The raw bytes must start with the GIF89a signature, not merely decode as some GIF.
        EXPECT_TRUE(ReadFileBytes(file).startsWith("GIF89a"));
        const QImage face = ReadImage(file, "gif");
        ASSERT_EQ(face.size(), QSize(24, 24));
        // Only the top-left pixel is sampled for transparency.
        EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0) << "the corners should show the chat background";
        const QByteArray digest = PixelDigest(face);
        // Faces are compared by pixel digest, so two files that differ only in encoding still
        // count as the same face.
        EXPECT_FALSE(seen.contains(digest)) << "looks exactly like an earlier face";
        seen.insert(digest);
    }
}

TEST(InstalledAssets, PickerPageLinksEachFaceByItsFileNameAndRunsNoScript)
{
    const QString page = QString::fromUtf8(ReadFileBytes(Program().FaceHtmlFile()));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_FALSE(page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));

    // Captures the href of each <a> tag. Only double-quoted values match.
    static const QRegularExpression link(QStringLiteral("<a\\s[^>]*href=\"([^\"]+)\""));
    QStringList targets;
    for (const auto& match : link.globalMatch(page))
        targets.append(match.captured(1));
    QStringList expected;
    for (int number = 1; number <= 120; ++number)
        expected.append(FaceName(number));
    QStringList lastSegments;
    for (const QString& target : targets) {
        // Only the last segment is compared with the expected names, so a link may go through
        // folders as long as it resolves to a file relative to the face folder.
        lastSegments.append(target.section(QLatin1Char('/'), -1));
        EXPECT_TRUE(QFileInfo::exists(QDir(Program().FacePath()).filePath(target)))
            << target.toStdString() << " does not lead to a file beside the page";
    }
    // List equality demands exactly 120 links in the order 01 to 120, with none extra.
    EXPECT_EQ(lastSegments, expected);
}

TEST(InstalledAssets, WaitingPictureIsAnAnimatedGif)
{
    QImageReader reader(Program().WaitImgFile(), "gif");
    // A single frame, or a reader without animation support, fails here.
    EXPECT_TRUE(reader.supportsAnimation());
    ASSERT_GE(reader.imageCount(), 2);
    QSet<QByteArray> frames;
    for (int i = 0; i < reader.imageCount(); ++i) {
        const QImage frame = reader.read();
        ASSERT_FALSE(frame.isNull()) << reader.errorString().toStdString();
        EXPECT_GT(reader.nextImageDelay(), 0);
        frames.insert(PixelDigest(frame.convertToFormat(QImage::Format_ARGB32)));
    }
    // Every frame must differ from every other frame, not only from its neighbour.
    EXPECT_EQ(frames.size(), reader.imageCount()) << "frames repeat, so nothing moves";
}

TEST(InstalledAssets, HeadPicturesShowOfflineContactsInGrey)
{
    const TPathInfo paths = Program();
    const QImage man = ReadImage(paths.GetManHeadFile(true), "png");
    const QImage woman = ReadImage(paths.GetWomanHeadFile(true), "png");
    // true picks the online picture and false the offline one. Online pictures must contain
    // colour, and offline ones must be pure grey.
    EXPECT_FALSE(IsGrey(man));
    EXPECT_FALSE(IsGrey(woman));
    EXPECT_TRUE(IsGrey(ReadImage(paths.GetManHeadFile(false), "png")));
    EXPECT_TRUE(IsGrey(ReadImage(paths.GetWomanHeadFile(false), "png")));
    EXPECT_NE(PixelDigest(man), PixelDigest(woman));
}

TEST(InstalledAssets, GlyphsAreDifferentBitmaps)
{
    const TPathInfo paths = Program();
    const QImage expand = ReadImage(paths.ExpandFile(), "bmp");
    const QImage collapse = ReadImage(paths.CollapseFile(), "bmp");
    // Expand and collapse must have the same size but different pixels.
    EXPECT_EQ(expand.size(), collapse.size());
    EXPECT_NE(PixelDigest(expand), PixelDigest(collapse));
}

TEST(InstalledAssets, SoundsArePlayablePcmWavesEachOfItsOwn)
{
    const TPathInfo paths = Program();
    QSet<QByteArray> distinct;
    for (const QString& file :
         {paths.NoticeSoundFile(), paths.MessageSoundFile(), paths.PubMessageSoundFile(),
          paths.CmdSoundFile(), paths.IMMessageSoundFile()}) {
        SCOPED_TRACE(file.toStdString());
        const auto wave = ParseWave(ReadFileBytes(file));
        ASSERT_TRUE(wave.has_value()) << "not a well-formed RIFF/WAVE file";
        // A format value of 1 marks PCM.
        EXPECT_EQ(wave->Format, 1) << "not PCM";
        EXPECT_EQ(wave->Bits, 16);
        // 16-bit samples take 2 bytes per channel, so stereo needs a block align of 4.
        EXPECT_EQ(wave->BlockAlign, wave->Channels * 2);
        EXPECT_EQ(wave->Samples.size() % wave->BlockAlign, 0);
        // Duration is data bytes divided by bytes per second. For example, 44100 bytes at 44100
        // Hz, mono, 16-bit lasts 0.5 s.
        const double seconds = double(wave->Samples.size()) / (wave->Rate * wave->BlockAlign);
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 2.0) << "a notification sound should be short";
        int loudest = 0;
        // Every 16-bit sample is scanned regardless of channel. A peak of exactly 32767, or the
        // 32768 that abs gives for -32768, fails the clipping check.
        for (qsizetype at = 0; at + 1 < wave->Samples.size(); at += 2)
            loudest = std::max(
                loudest, std::abs(int(qFromLittleEndian<qint16>(wave->Samples.constData() + at))));
        EXPECT_GT(loudest, 4000) << "inaudible";
        EXPECT_LT(loudest, 32767) << "clipped";
        distinct.insert(wave->Samples);
    }
    // Sample data is compared byte for byte, so five different sounds give five entries.
    EXPECT_EQ(distinct.size(), 5);
}

TEST(InstalledAssets, DictionaryGoodsAreUsableByTheTradingTools)
{
    TDictionary dict;
    ASSERT_TRUE(dict.Opened);
    QSqlQuery goods = dict.Query(QStringLiteral("select * from t_goods order by belong"));
    const QSqlRecord columns = goods.record();
    // Columns are looked up by name, and a missing one stops the test before any value is read.
    for (const char* column : {"TypeEN", "Type", "Unit", "Belong"})
        ASSERT_GE(columns.indexOf(QLatin1String(column)), 0) << column;

    const QStringList exchanges = ExchangeNames();
    QSet<QString> codes, exchangesSeen;
    // Commas, whitespace or quotes inside a code would split or quote it wrongly.
    static const QRegularExpression listBreaker(QStringLiteral("[,\\s\"]"));
    while (goods.next()) {
        const QString code = goods.value("TypeEN").toString();
        SCOPED_TRACE(code.toStdString());
        // Goods lists are comma-separated codes compared without regard to case.
        EXPECT_FALSE(code.isEmpty() || code.contains(listBreaker));
        // Codes are compared in lower case, so "CU" after "cu" is a repeat.
        EXPECT_FALSE(codes.contains(code.toLower())) << "code repeated";
        codes.insert(code.toLower());
        EXPECT_FALSE(goods.value("Type").toString().trimmed().isEmpty());
        // The lot-size computation divides by the unit, so it must be a positive number.
        bool number = false;
        EXPECT_GT(goods.value("Unit").toString().toDouble(&number), 0);
        EXPECT_TRUE(number) << goods.value("Unit").toString().toStdString();
        EXPECT_TRUE(exchanges.contains(goods.value("Belong").toString()));
        exchangesSeen.insert(goods.value("Belong").toString());
    }
    EXPECT_GE(codes.size(), 40);
    // Each of the six exchanges must supply at least one good.
    EXPECT_EQ(exchangesSeen.size(), exchanges.size());

    // Spot check of one known row: copper, unit 5, Shanghai Futures Exchange.
    QSqlQuery copper =
        dict.Query(QStringLiteral("select Type, Unit, Belong from t_goods where TypeEN = 'cu'"));
    ASSERT_TRUE(copper.next());
    EXPECT_EQ(copper.value(0).toString(), QStringLiteral("铜"));
    EXPECT_EQ(copper.value(1).toString(), QStringLiteral("5"));
    EXPECT_EQ(copper.value(2).toString(), QStringLiteral("上海期货交易所"));
}

TEST(InstalledAssets, DictionaryHasTipsOfEveryKindTheMainWindowShows)
{
    TDictionary dict;
    ASSERT_TRUE(dict.Opened);
    // Kinds 0 to 3 are queried one at a time, and each needs at least three non-blank tips.
    for (int kind = 0; kind <= 3; ++kind) {
        QSqlQuery tips = dict.Query(
            QStringLiteral("select Content from t_sysnotice where ptype = %1").arg(kind));
        int count = 0;
        while (tips.next()) {
            EXPECT_FALSE(tips.value(0).toString().trimmed().isEmpty()) << "kind " << kind;
            ++count;
        }
        EXPECT_GE(count, 3) << "kind " << kind << " would repeat itself all day";
    }
}
