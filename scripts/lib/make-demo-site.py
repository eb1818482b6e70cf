"""Writes the demo service's web folder and its music: small local pages for every web page
the client opens, expert cards with generated photos, and a few generated tunes.

    make-demo-site.py WEB_FOLDER MUSIC_FOLDER
"""
import math
import os
import struct
import sys
import wave
import zlib

web, music = sys.argv[1:3]

STYLE = ("body{font:14px sans-serif;margin:24px;color:#222;background:#fff}"
         "h1{font-size:20px;color:#124a86}a{color:#124a86}")

# Path under the web folder -> (title, what the page says). The service's own pages answer on
# its fixed ports in a real deployment; the demo serves them all from one folder.
PAGES = {
    "index.html": ("专家百宝箱", "本课堂专家的百宝箱：课件、策略和往期讲义都在这里。"),
    "roomlist.aspx": ("课堂笔记", "各课堂的专家笔记按日期列出，点开即可阅读。"),
    "roommessage.aspx": ("课堂笔记", "本课堂今天的笔记：早盘黄金震荡偏强，关注1950一线支撑。"),
    "chatquery.aspx": ("在线交流记录", "按日期和联系人查询您的在线交流记录。"),
    "roomquery.aspx": ("专家课堂记录", "按课堂和日期查询专家课堂的发言记录。"),
    "Default.aspx": ("专家专栏", "专家的每日点评和交易心得。"),
    "Signin.aspx": ("服务管理", "演示服务的管理页面：正式部署时由服务方提供。"),
    "crm.aspx": ("客户直通车", "客户服务专区：业务咨询、服务预约和意见反馈。"),
    "PayManage.aspx": ("Talvero商城", "会员服务和课程套餐，演示服务中不会产生任何付款。"),
    "Reg.aspx": ("注册新用户", "演示服务不开放注册，请使用说明中的演示账号。"
                 "<input id=\"deptid\" type=\"hidden\">"),
    "talvero/guide.htm": ("服务指南", "这是演示服务的本地页面：专家课堂、一对一交流、共享文件和"
                          "课堂音乐都连接本机的演示服务器。"),
    "talvero/expertlist.asp": ("专家风采", "演示专家：zhuanjia01（黄金、白银）和 zhuanjia02（原油、螺纹钢）。"),
    "stock/index.html": ("股票大世界", "股票行情、公告和研究报告（演示页面）。"),
    "futures/index.html": ("期货大世界", "期货行情、交易所公告和品种资料（演示页面）。"),
    "toolcase_futures/index.html": ("期货品种计算工具", "保证金、手续费和盈亏计算（演示页面）。"),
    "download/index.html": ("软件下载", "演示服务不提供安装包下载。"),
}

NOTICE = ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
          "body{margin:0;overflow:hidden;font:13px sans-serif;color:#124a86;background:#eef5fc}"
          "p{margin:4px 8px;white-space:nowrap}</style></head>"
          "<body><p>演示服务：专家课堂每天 9:00 开课，欢迎进入第一课堂与专家交流。</p></body></html>")

# Card keys the talk and room windows ask for -> (name, photo colour).
CARDS = {
    "zhuanjia01": ("黄金专家 zhuanjia01", (196, 120, 40)),
    "zhuanjia02": ("原油专家 zhuanjia02", (60, 120, 60)),
    "guwen": ("财富顾问", (40, 100, 170)),
    "service": ("客服专员", (150, 70, 150)),
    "cman": ("客户", (90, 110, 140)),
    "cwoman": ("客户", (190, 90, 120)),
}


def write(path, text):
    full = os.path.join(web, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def page(title, body):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title><style>%s</style>"
            "</head><body><h1>%s</h1><p>%s</p></body></html>" % (title, STYLE, title, body))


def png(width, height, colour):
    """A round head-and-shoulders figure on a light ground, as a PNG."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            head = (x - width / 2) ** 2 + (y - height * 0.36) ** 2 < (width * 0.2) ** 2
            body = (x - width / 2) ** 2 / (width * 0.38) ** 2 + (y - height) ** 2 / (height * 0.42) ** 2 < 1
            rows += bytes(colour) if head or body else bytes((236, 242, 248))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


for folder in ("images", "ShareFiles", "friends"):
    os.makedirs(os.path.join(web, folder), exist_ok=True)
for path, (title, body) in PAGES.items():
    write(path, page(title, body))
write("talvero/notice.htm", NOTICE)
for key, (name, colour) in CARDS.items():
    write("expert/%s.html" % key,
          "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>body{margin:0;font:12px sans-serif;"
          "text-align:center;background:#ecf2f8}</style></head><body><img id=\"exp\" src=\"photos/%s.png\" "
          "width=\"85\" height=\"80\" alt=\"%s\"></body></html>" % (key, name))
    os.makedirs(os.path.join(web, "expert", "photos"), exist_ok=True)
    with open(os.path.join(web, "expert", "photos", key + ".png"), "wb") as f:
        f.write(png(170, 160, colour))  # shown at 85×80: sharp on a doubled screen too

os.makedirs(music, exist_ok=True)
tunes = {"晨曲.wav": [523, 659, 784, 1047], "收盘.wav": [784, 659, 523, 392],
         "提示音阶.wav": [440, 494, 554, 587, 659]}
for name, notes in tunes.items():
    with wave.open(os.path.join(music, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        frames = bytearray()
        for f in notes:
            length = int(22050 * 0.4)
            for i in range(length):
                fade = min(1.0, (length - i) / 2000.0)
                frames += struct.pack("<h", int(9000 * fade * math.sin(2 * math.pi * f * i / 22050)))
        w.writeframes(bytes(frames))
