<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutBox</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>AliCloudTransferAccountWidget</name>
    <message>
        <source>Host:</source>
        <translation>主机：</translation>
    </message>
    <message>
        <source>Bucket:</source>
        <translation>存储桶：</translation>
    </message>
    <message>
        <source>Key ID:</source>
        <translation>密钥 ID：</translation>
    </message>
    <message>
        <source>Secret Access Key:</source>
        <translation>秘密访问密钥：</translation>
    </message>
</context>
<context>
    <name>ApplicationController</name>
    <message>
        <source>Control disabled by the host.</source>
        <translation>主持人已禁用控制。</translation>
    </message>
    <message>
        <source>Control Disabled By Host</source>
        <translation>主持人已禁用控制</translation>
    </message>
    <message>
        <source>The host of this session has not given you permission to control this session.</source>
        <translation>此会话的主持人未授予您控制此会话的权限。</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>A new version of the %1
is now available.</source>
        <translation>%1 的新版本
现已推出。</translation>
    </message>
    <message>
        <source>Ignore this version</source>
        <translation>忽略此版本</translation>
    </message>
    <message>
        <source>This Version of %1 Is Too Old</source>
        <translation>此版本的 %1 过旧</translation>
    </message>
    <message>
        <source>This version of %1 is no longer supported by our servers, the latest version can be downloaded from the </source>
        <translation>我们的服务器已不再支持此版本的 %1，最新版本可从以下地址下载： </translation>
    </message>
    <message>
        <source>Time: %1s</source>
        <translation>时间：%1s</translation>
    </message>
    <message>
        <source>Frame: %1</source>
        <translation>帧：%1</translation>
    </message>
    <message>
        <source>Timecode: %1</source>
        <translation>时间码：%1</translation>
    </message>
    <message>
        <source>Feet: %1</source>
        <translation>英尺：%1</translation>
    </message>
    <message>
        <source>Version %1 can now be downloaded from the %2</source>
        <translation>版本 %1 现在可以下载，下载地址：%2</translation>
    </message>
</context>
<context>
    <name>ApplicationState</name>
    <message>
        <source>Protocol Error</source>
        <translation>协议错误</translation>
    </message>
    <message>
        <source>Please use a fully qualified URL including either the HTTPS or HTTP protocol.</source>
        <translation>请使用包含 HTTPS 或 HTTP 协议的完整 URL。</translation>
    </message>
    <message>
        <source>Korvala has experienced an unrecoverable error!</source>
        <translation>Korvala 遇到了无法恢复的错误！</translation>
    </message>
    <message>
        <source>A crash log has been written to the crash log folder, please send this to </source>
        <translation>崩溃日志已写入崩溃日志文件夹，请将其发送至 </translation>
    </message>
    <message>
        <source>Open Crash Folder</source>
        <translation>打开崩溃文件夹</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Encryption Error</source>
        <translation>加密错误</translation>
    </message>
    <message>
        <source>No secure random numbers could be had for this run&apos;s media encryption key. Encrypted media cannot be saved or played until the program is restarted.</source>
        <translation>本次运行无法获得用于媒体加密密钥的安全随机数。在重新启动程序之前，无法保存或播放加密媒体。</translation>
    </message>
    <message>
        <source>Preferences Error</source>
        <translation>首选项错误</translation>
    </message>
    <message>
        <source>The settings could not be written to &apos;%1&apos;. Changes made in this run may be lost.</source>
        <translation>无法将设置写入“%1”。本次运行中所做的更改可能会丢失。</translation>
    </message>
    <message>
        <source>Location In Progress</source>
        <translation>正在定位</translation>
    </message>
    <message>
        <source>A previous location is still in progress, please try later</source>
        <translation>上一次定位仍在进行中，请稍后再试</translation>
    </message>
</context>
<context>
    <name>AudioChannelItem</name>
    <message>
        <source>Ch %1</source>
        <translation>声道 %1</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
</context>
<context>
    <name>AudioChannelsDialog</name>
    <message>
        <source>Enable audio channel mixer</source>
        <translation>启用音频声道混音器</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>音频声道</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>全部重置</translation>
    </message>
</context>
<context>
    <name>AudioSyncDialog</name>
    <message>
        <source>Apply to all items</source>
        <translation>应用到所有项目</translation>
    </message>
    <message>
        <source>Audio Sync</source>
        <translation>音频同步</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source> s</source>
        <translation> 秒</translation>
    </message>
    <message>
        <source> frames</source>
        <translation> 帧</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>Audio offset</source>
        <translation>音频偏移</translation>
    </message>
</context>
<context>
    <name>BrowserForm</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Could not load the page: the web engine could not start.</source>
        <translation>无法加载页面：Web 引擎无法启动。</translation>
    </message>
</context>
<context>
    <name>BuddyListDialog</name>
    <message>
        <source>Participants</source>
        <translation>参与者</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
</context>
<context>
    <name>BusyDialog</name>
    <message>
        <source>Busy</source>
        <translation>忙碌</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>ChangeFrameRateDialog</name>
    <message>
        <source>Modify Frame Rate</source>
        <translation>修改帧速率</translation>
    </message>
    <message>
        <source> fps</source>
        <translation> fps</translation>
    </message>
    <message>
        <source>Apply to all media</source>
        <translation>应用到所有媒体</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>帧速率</translation>
    </message>
</context>
<context>
    <name>CheckForUpdatesDialog</name>
    <message>
        <source>Check For Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Newest version:</source>
        <translation>最新版本：</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>正在检查更新...</translation>
    </message>
    <message>
        <source>The update server could not be reached.</source>
        <translation>无法连接更新服务器。</translation>
    </message>
    <message>
        <source>This version is no longer supported. Please install version %1.</source>
        <translation>此版本已不再受支持。请安装版本 %1。</translation>
    </message>
    <message>
        <source>A new version is available.</source>
        <translation>有新版本可用。</translation>
    </message>
    <message>
        <source>You are running the latest version.</source>
        <translation>您正在运行最新版本。</translation>
    </message>
</context>
<context>
    <name>ClickableImage</name>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>ColourGlueDialog</name>
    <message>
        <source>Config Path</source>
        <translation>配置路径</translation>
    </message>
    <message>
        <source>LUT Path</source>
        <translation>LUT 路径</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Load Colour Configuration</source>
        <translation>加载色彩配置</translation>
    </message>
    <message>
        <source>Error Loading Colour Configuration</source>
        <translation>加载色彩配置出错</translation>
    </message>
    <message>
        <source>The selected colour configuration file could not be loaded</source>
        <translation>无法加载所选的色彩配置文件</translation>
    </message>
    <message>
        <source>Save Colour Configuration</source>
        <translation>保存色彩配置</translation>
    </message>
    <message>
        <source>Saving Colour Configuration</source>
        <translation>正在保存色彩配置</translation>
    </message>
    <message>
        <source>Add preset</source>
        <translation>添加预设</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>删除预设</translation>
    </message>
    <message>
        <source>Set default preset for new media</source>
        <translation>设为新媒体的默认预设</translation>
    </message>
    <message>
        <source>Create A New Colour Preset</source>
        <translation>新建色彩预设</translation>
    </message>
    <message>
        <source>Enter a name for the colour preset</source>
        <translation>输入色彩预设的名称</translation>
    </message>
    <message>
        <source>Error Creating Colour Preset</source>
        <translation>创建色彩预设出错</translation>
    </message>
    <message>
        <source>That is not a valid preset name</source>
        <translation>这不是有效的预设名称</translation>
    </message>
    <message>
        <source>A preset with that name already exists</source>
        <translation>已存在同名预设</translation>
    </message>
    <message>
        <source>Delete Preset</source>
        <translation>删除预设</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Default Preset</source>
        <translation>默认预设</translation>
    </message>
    <message>
        <source>From File</source>
        <translation>来自文件</translation>
    </message>
    <message>
        <source>Full Range</source>
        <translation>全范围</translation>
    </message>
    <message>
        <source>Video Range</source>
        <translation>视频范围</translation>
    </message>
    <message>
        <source>After OCIO</source>
        <translation>OCIO 之后</translation>
    </message>
    <message>
        <source>Before OCIO</source>
        <translation>OCIO 之前</translation>
    </message>
    <message>
        <source>Apply Colour Settings To All Movies</source>
        <translation>将色彩设置应用到所有影片</translation>
    </message>
    <message>
        <source>This will apply the current and future colour settings to all the movies in your playlist.

The colour settings on the other movies will be overwritten.</source>
        <translation>这会将当前及以后的色彩设置应用到播放列表中的所有影片。

其他影片上的色彩设置将被覆盖。</translation>
    </message>
    <message>
        <source>Colour Range</source>
        <translation>色彩范围</translation>
    </message>
    <message>
        <source>Colour Settings</source>
        <translation>色彩设置</translation>
    </message>
    <message>
        <source>OCIO</source>
        <translation>OCIO</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>Convert colours to greyscale</source>
        <translation>将颜色转换为灰度</translation>
    </message>
    <message>
        <source>Show the red channel</source>
        <translation>显示红色通道</translation>
    </message>
    <message>
        <source>Show the green channel</source>
        <translation>显示绿色通道</translation>
    </message>
    <message>
        <source>Show the blue channel</source>
        <translation>显示蓝色通道</translation>
    </message>
    <message>
        <source>Show the alpha channel</source>
        <translation>显示 Alpha 通道</translation>
    </message>
    <message>
        <source>Invert the colours</source>
        <translation>反转颜色</translation>
    </message>
    <message>
        <source>+/-</source>
        <translation>+/-</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>LUT&apos;s</source>
        <translation>LUT</translation>
    </message>
    <message>
        <source>Active Preset</source>
        <translation>当前预设</translation>
    </message>
    <message>
        <source>OCIO Profile</source>
        <translation>OCIO 配置文件</translation>
    </message>
    <message>
        <source>An OCIO profile can be specified to load when the media
changes.  This file path can be either an absolute file path, or a 
file path relative to the media being viewed.
eg:
/home/user/desktop/ocioconfig.json
../../ocioconfig.json
ocioconfig.json</source>
        <translation>可以指定在媒体更改时加载的 OCIO 配置文件。
此文件路径可以是绝对路径，也可以是
相对于所查看媒体的路径。
例如：
/home/user/desktop/ocioconfig.json
../../ocioconfig.json
ocioconfig.json</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Select the OCIO config file to be used</source>
        <translation>选择要使用的 OCIO 配置文件</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Clear the OCIO config</source>
        <translation>清除 OCIO 配置</translation>
    </message>
    <message>
        <source>  Reset to Env  </source>
        <translation>  恢复为环境变量  </translation>
    </message>
    <message>
        <source>Revert the OCIO config file to the one specified by the OCIO environment variable</source>
        <translation>将 OCIO 配置文件恢复为 OCIO 环境变量所指定的文件</translation>
    </message>
    <message>
        <source>Input Colour Space</source>
        <translation>输入色彩空间</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>外观 (Look)</translation>
    </message>
    <message>
        <source>Output Colour Space</source>
        <translation>输出色彩空间</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>显示器</translation>
    </message>
    <message>
        <source>Secondary LUT</source>
        <translation>辅助 LUT</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>顺序</translation>
    </message>
    <message>
        <source>Apply Colour Settings</source>
        <translation>应用色彩设置</translation>
    </message>
    <message>
        <source>Apply Colour Settings To All Media</source>
        <translation>将色彩设置应用到所有媒体</translation>
    </message>
    <message>
        <source>Add to the image channels</source>
        <translation>增加图像各通道的值</translation>
    </message>
    <message>
        <source>Add to the red channel</source>
        <translation>增加红色通道的值</translation>
    </message>
    <message>
        <source>Add to the green channel</source>
        <translation>增加绿色通道的值</translation>
    </message>
    <message>
        <source>Add to the blue channel</source>
        <translation>增加蓝色通道的值</translation>
    </message>
    <message>
        <source>Adjust the brightness</source>
        <translation>调整亮度</translation>
    </message>
    <message>
        <source>Adjust the red channel brightness</source>
        <translation>调整红色通道亮度</translation>
    </message>
    <message>
        <source>Adjust the green channel brightness</source>
        <translation>调整绿色通道亮度</translation>
    </message>
    <message>
        <source>Adjust the blue channel brightness</source>
        <translation>调整蓝色通道亮度</translation>
    </message>
    <message>
        <source>Adjust the saturation</source>
        <translation>调整饱和度</translation>
    </message>
    <message>
        <source>Adjust the contrast</source>
        <translation>调整对比度</translation>
    </message>
    <message>
        <source>Adjust the color tint</source>
        <translation>调整色调</translation>
    </message>
    <message>
        <source>Adjust the gamma</source>
        <translation>调整伽马</translation>
    </message>
    <message>
        <source>Load OCIO Profile</source>
        <translation>加载 OCIO 配置文件</translation>
    </message>
    <message>
        <source>Save OCIO Profile</source>
        <translation>保存 OCIO 配置文件</translation>
    </message>
    <message>
        <source>Save OCIO Profile As...</source>
        <translation>OCIO 配置文件另存为...</translation>
    </message>
    <message>
        <source>Clear OCIO Profile</source>
        <translation>清除 OCIO 配置文件</translation>
    </message>
    <message>
        <source>Not in use: %1</source>
        <translation>未使用：%1</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Files (%1)</source>
        <translation>文件 (%1)</translation>
    </message>
    <message>
        <source>The colour configuration saved successfully to
%1</source>
        <translation>色彩配置已成功保存到
%1</translation>
    </message>
    <message>
        <source>Error saving colour configuration file to
%1</source>
        <translation>保存色彩配置文件出错：
%1</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the preset %1</source>
        <translation>确定要删除预设 %1 吗？</translation>
    </message>
    <message>
        <source>The preset &apos;%1&apos; has been deleted</source>
        <translation>预设“%1”已删除</translation>
    </message>
    <message>
        <source>The preset &apos;%1&apos; could not be deleted</source>
        <translation>预设“%1”无法删除</translation>
    </message>
    <message>
        <source>The preset &apos;%1&apos; is now the default for new media</source>
        <translation>预设“%1”现在是新媒体的默认预设</translation>
    </message>
</context>
<context>
    <name>ColourMeterDialog</name>
    <message>
        <source>Colour Meter</source>
        <translation>色彩测量器</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>始终置顶</translation>
    </message>
    <message>
        <source>Display Values as Decimal</source>
        <translation>以十进制显示数值</translation>
    </message>
    <message>
        <source>Display Values as Hex</source>
        <translation>以十六进制显示数值</translation>
    </message>
    <message>
        <source>Display Values as Percentage</source>
        <translation>以百分比显示数值</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>255</source>
        <translation>255</translation>
    </message>
    <message>
        <source>Viewport Size</source>
        <translation>视口大小</translation>
    </message>
</context>
<context>
    <name>ColourPickerDialog</name>
    <message>
        <source>Colour Picker</source>
        <translation>拾色器</translation>
    </message>
    <message>
        <source>RGB Sliders</source>
        <translation>RGB 滑块</translation>
    </message>
    <message>
        <source>HSB Sliders</source>
        <translation>HSB 滑块</translation>
    </message>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>A:</source>
        <translation>A:</translation>
    </message>
    <message>
        <source>Example</source>
        <translation>示例</translation>
    </message>
    <message>
        <source>H:</source>
        <translation>H:</translation>
    </message>
    <message>
        <source>S:</source>
        <translation>S:</translation>
    </message>
</context>
<context>
    <name>CommandLineContoller</name>
    <message>
        <source>no such file</source>
        <translation>没有此文件</translation>
    </message>
    <message>
        <source>a folder (add folders with --addfolder)</source>
        <translation>这是文件夹（请用 -⁠-⁠addfolder 添加文件夹）</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>not a media or session file</source>
        <translation>不是媒体文件或会话文件</translation>
    </message>
</context>
<context>
    <name>CommentActions</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>A frame note is currently being edited.</source>
        <translation>正在编辑一条帧备注。</translation>
    </message>
    <message>
        <source>Do you want to save this note before editing the new note?</source>
        <translation>编辑新备注前是否保存此备注？</translation>
    </message>
    <message>
        <source>Do you want to save this note before creating a new reply?</source>
        <translation>创建新回复前是否保存此备注？</translation>
    </message>
    <message>
        <source>Cancelling Note Edit</source>
        <translation>正在取消备注编辑</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel this note edit? Any changes that have been made to the note will be lost.</source>
        <translation>确定要取消此备注的编辑吗？对备注所做的任何更改都将丢失。</translation>
    </message>
</context>
<context>
    <name>CompareComboBoxDelegate</name>
    <message>
        <source>No Version To Compare</source>
        <translation>没有可比较的版本</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>正在下载：%1%</translation>
    </message>
</context>
<context>
    <name>CompareDialog</name>
    <message>
        <source>Compare</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>A:</source>
        <translation>A:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Overlay:</source>
        <translation>叠加：</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Ctrl + left click to position the wipe.</source>
        <translation>Ctrl + 左键单击以放置划像。</translation>
    </message>
    <message>
        <source>Ctrl + left click on the ring to rotate the wipe.</source>
        <translation>Ctrl + 左键单击圆环以旋转划像。</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>划像</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>叠加</translation>
    </message>
    <message>
        <source>Side by Side</source>
        <translation>并排</translation>
    </message>
</context>
<context>
    <name>CurlDownload</name>
    <message>
        <source>Waiting Authentication</source>
        <translation>等待身份验证</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>身份验证错误</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Download Error</source>
        <translation>下载错误</translation>
    </message>
    <message>
        <source>Unknown Server</source>
        <translation>未知服务器</translation>
    </message>
    <message>
        <source>The server %1 is not known yet. Its key fingerprint is
%2

Trust it and remember it?</source>
        <translation>服务器 %1 尚未被识别。其密钥指纹为
%2

是否信任并记住它？</translation>
    </message>
    <message>
        <source>Server Key Changed</source>
        <translation>服务器密钥已更改</translation>
    </message>
    <message>
        <source>The key of the server %1 is not the one trusted before.

Trusted key: %2
Offered key: %3

Someone may be listening in on the connection, or the server was set up again. Trust the new key only when the server&apos;s administrator confirms it.</source>
        <translation>服务器 %1 的密钥与之前信任的不同。

已信任的密钥：%2
提供的密钥：%3

可能有人正在窃听此连接，或者服务器已重新安装。只有在服务器管理员确认后才信任新密钥。</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>拒绝</translation>
    </message>
    <message>
        <source>Trust the New Key</source>
        <translation>信任新密钥</translation>
    </message>
</context>
<context>
    <name>CurlUpload</name>
    <message>
        <source>Upload complete</source>
        <translation>上传完成</translation>
    </message>
    <message>
        <source>Waiting Authentication</source>
        <translation>等待身份验证</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>身份验证错误</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>上传错误</translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Download Error</source>
        <translation>下载错误</translation>
    </message>
    <message>
        <source>Waiting Authentication</source>
        <translation>等待身份验证</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>身份验证错误</translation>
    </message>
    <message>
        <source>Retrying (%1 of %2)</source>
        <translation>正在重试（第 %1 次，共 %2 次）</translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation>下载完成</translation>
    </message>
</context>
<context>
    <name>EncoderProcessManager</name>
    <message>
        <source>Error missing encoder</source>
        <translation>错误：缺少编码器</translation>
    </message>
    <message>
        <source>Generating proxy</source>
        <translation>正在生成代理</translation>
    </message>
    <message>
        <source>Error generating proxy</source>
        <translation>生成代理出错</translation>
    </message>
    <message>
        <source>Generating proxy complete</source>
        <translation>代理生成完成</translation>
    </message>
</context>
<context>
    <name>FTPTransferAccountWidget</name>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>FTPS</source>
        <translation>FTPS</translation>
    </message>
    <message>
        <source>SFTP</source>
        <translation>SFTP</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>主机：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>SSL Connection:</source>
        <translation>SSL 连接：</translation>
    </message>
    <message>
        <source>Explicit</source>
        <translation>显式</translation>
    </message>
    <message>
        <source>Implicit</source>
        <translation>隐式</translation>
    </message>
    <message>
        <source>Verify host certificate</source>
        <translation>验证主机证书</translation>
    </message>
</context>
<context>
    <name>FileTransferAccountSelectionDialog</name>
    <message>
        <source>Add From Server</source>
        <translation>从服务器添加</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;You have no transfer accounts.&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;To create a new transfer account&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;click &amp;quot;Configure Accounts&amp;quot;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;您还没有传输账户。&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;要创建新的传输账户，&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;请单击“配置账户”。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Configure Accounts</source>
        <translation>配置账户</translation>
    </message>
</context>
<context>
    <name>FileTransferAuthForm</name>
    <message>
        <source>Authorisation Required</source>
        <translation>需要授权</translation>
    </message>
    <message>
        <source>ServerName</source>
        <translation>服务器名称</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The server refused the stored password.</source>
        <translation>服务器拒绝了已保存的密码。</translation>
    </message>
</context>
<context>
    <name>FileTransferBrowseAuthDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>需要身份验证</translation>
    </message>
    <message>
        <source>Error...</source>
        <translation>错误...</translation>
    </message>
</context>
<context>
    <name>FileTransferBrowserDialog</name>
    <message>
        <source>Remote File Browser</source>
        <translation>远程文件浏览器</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Modfiation Date</source>
        <translation>修改日期</translation>
    </message>
    <message>
        <source>Status label</source>
        <translation>状态标签</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>目录</translation>
    </message>
</context>
<context>
    <name>FileTransferDownloadAuthDialog</name>
    <message>
        <source>This download requires authentication</source>
        <translation>此下载需要身份验证</translation>
    </message>
</context>
<context>
    <name>FileTransferTransferAuthDialog</name>
    <message>
        <source>Transfer Cancelled</source>
        <translation>传输已取消</translation>
    </message>
</context>
<context>
    <name>FileTransferUploadAuthDialog</name>
    <message>
        <source>This upload requires authentication</source>
        <translation>此上传需要身份验证</translation>
    </message>
</context>
<context>
    <name>FindAndReplaceDialog</name>
    <message>
        <source>Find and Replace</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Replace With</source>
        <translation>替换为</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>ReplaceAll</source>
        <translation>全部替换</translation>
    </message>
</context>
<context>
    <name>FindDialog</name>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>查找：</translation>
    </message>
</context>
<context>
    <name>FindOptionsDialog</name>
    <message>
        <source>Search Forwards</source>
        <translation>向下查找</translation>
    </message>
    <message>
        <source>Search Backwards</source>
        <translation>向上查找</translation>
    </message>
    <message>
        <source>Case Sensitive</source>
        <translation>区分大小写</translation>
    </message>
</context>
<context>
    <name>FrameNotesCell</name>
    <message>
        <source>Notes</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>v7</source>
        <translation>v7</translation>
    </message>
    <message>
        <source>2 days ago</source>
        <translation>2 天前</translation>
    </message>
    <message>
        <source>Comment is made on a parent asset</source>
        <translation>评论针对的是父级资产</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>删除备注</translation>
    </message>
    <message>
        <source>Edit Note</source>
        <translation>编辑备注</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>时间码</translation>
    </message>
    <message>
        <source>Toggle Annotations</source>
        <translation>切换标注</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Add Comment...</source>
        <translation>添加评论...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Reply To Note</source>
        <translation>回复备注</translation>
    </message>
    <message>
        <source>Reply To Comment...</source>
        <translation>回复评论...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Add your reply here</source>
        <translation>在此添加回复</translation>
    </message>
    <message>
        <source>Add comment here...</source>
        <translation>在此添加评论...</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the note and annotations for this frame?</source>
        <translation>确定要删除此帧的备注和标注吗？</translation>
    </message>
    <message>
        <source> year ago</source>
        <translation> 年前</translation>
    </message>
    <message>
        <source> years ago</source>
        <translation> 年前</translation>
    </message>
    <message>
        <source> month ago</source>
        <translation> 个月前</translation>
    </message>
    <message>
        <source> months ago</source>
        <translation> 个月前</translation>
    </message>
    <message>
        <source> week ago</source>
        <translation> 周前</translation>
    </message>
    <message>
        <source> weeks ago</source>
        <translation> 周前</translation>
    </message>
    <message>
        <source> day ago</source>
        <translation> 天前</translation>
    </message>
    <message>
        <source> days ago</source>
        <translation> 天前</translation>
    </message>
    <message>
        <source> hour ago</source>
        <translation> 小时前</translation>
    </message>
    <message>
        <source> hours ago</source>
        <translation> 小时前</translation>
    </message>
    <message>
        <source> minute ago</source>
        <translation> 分钟前</translation>
    </message>
    <message>
        <source> minutes ago</source>
        <translation> 分钟前</translation>
    </message>
    <message>
        <source> second ago</source>
        <translation> 秒前</translation>
    </message>
    <message>
        <source> seconds ago</source>
        <translation> 秒前</translation>
    </message>
    <message>
        <source>Page: %1</source>
        <translation>页：%1</translation>
    </message>
    <message>
        <source>Frame: %1%2</source>
        <translation>帧：%1%2</translation>
    </message>
    <message>
        <source>Time: %1%2</source>
        <translation>时间：%1%2</translation>
    </message>
    <message>
        <source>Feet: %1%2</source>
        <translation>英尺：%1%2</translation>
    </message>
    <message>
        <source>Timecode: %1%2</source>
        <translation>时间码：%1%2</translation>
    </message>
    <message>
        <source>Time: %1s</source>
        <translation>时间：%1s</translation>
    </message>
</context>
<context>
    <name>FullScreenControls</name>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Volume controls disabled by the host.</source>
        <translation>主持人已禁用音量控制。</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>吸管</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>激光笔</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>十字</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>%1px</source>
        <translation>%1px</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>英尺</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>时间码</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Set Approval</source>
        <translation>设置审批</translation>
    </message>
    <message>
        <source>  Mixed</source>
        <translation>  混合</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>已通过</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>已驳回</translation>
    </message>
    <message>
        <source>Subtitles Off</source>
        <translation>关闭字幕</translation>
    </message>
    <message>
        <source>%1 Deleted</source>
        <translation>%1 已删除</translation>
    </message>
    <message>
        <source>%1 Promoted to %2</source>
        <translation>%1 已提升至 %2</translation>
    </message>
    <message>
        <source>Transcription - %1</source>
        <translation>转录 - %1</translation>
    </message>
</context>
<context>
    <name>GLWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>OpenGL 错误</translation>
    </message>
    <message>
        <source>Output has been disabled by the host.</source>
        <translation>主持人已禁用输出。</translation>
    </message>
    <message>
        <source>Render Exception</source>
        <translation>渲染异常</translation>
    </message>
    <message>
        <source>Invalid File</source>
        <translation>无效文件</translation>
    </message>
    <message>
        <source>The frame could not be rendered; the log holds the reason.</source>
        <translation>无法渲染该帧；日志中记录了原因。</translation>
    </message>
    <message>
        <source>Audio Track Only</source>
        <translation>仅音轨</translation>
    </message>
    <message>
        <source>Render exception</source>
        <translation>渲染异常</translation>
    </message>
    <message>
        <source>The file %1 is missing</source>
        <translation>文件 %1 缺失</translation>
    </message>
    <message>
        <source>The OpenGL version installed does not meet minimum requirements. At least OpenGL version %1 is required.</source>
        <translation>已安装的 OpenGL 版本不满足最低要求。至少需要 OpenGL 版本 %1。</translation>
    </message>
</context>
<context>
    <name>GhostingDialog</name>
    <message>
        <source>Ghosting</source>
        <translation>重影</translation>
    </message>
    <message>
        <source>Enable Ghosting</source>
        <translation>启用重影</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>之前</translation>
    </message>
    <message>
        <source>After</source>
        <translation>之后</translation>
    </message>
    <message>
        <source>Save Ghost annotations when saving frames</source>
        <translation>保存帧时保存重影标注</translation>
    </message>
</context>
<context>
    <name>GotoDialog</name>
    <message>
        <source>Go To</source>
        <translation>转到</translation>
    </message>
    <message>
        <source>Frame or hh:mm:ss:ff</source>
        <translation>帧或 hh:mm:ss:ff</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>转到</translation>
    </message>
    <message>
        <source>Go to position</source>
        <translation>转到位置</translation>
    </message>
    <message>
        <source>Frames %1 to %2</source>
        <translation>第 %1 至 %2 帧</translation>
    </message>
    <message>
        <source>No media loaded</source>
        <translation>未加载媒体</translation>
    </message>
    <message>
        <source>Type a frame number or hh:mm:ss:ff</source>
        <translation>请输入帧号或 hh:mm:ss:ff</translation>
    </message>
    <message>
        <source>%1 is not in this media: frames %2 to %3</source>
        <translation>%1 不在此媒体中：帧 %2 至 %3</translation>
    </message>
    <message>
        <source>%1 is outside the in/out range: frames %2 to %3</source>
        <translation>%1 不在入点/出点范围内：帧 %2 至 %3</translation>
    </message>
    <message>
        <source>In/out range: frames %1 to %2</source>
        <translation>入点/出点范围：帧 %1 至 %2</translation>
    </message>
</context>
<context>
    <name>GroupItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>999+ Items</source>
        <translation>999+ 个项目</translation>
    </message>
    <message>
        <source>%1 Item</source>
        <translation>%1 个项目</translation>
    </message>
    <message>
        <source>%1 Items</source>
        <translation>%1 个项目</translation>
    </message>
</context>
<context>
    <name>InfoModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcutItem</name>
    <message>
        <source>Invalid Keyboard Shortcut</source>
        <translation>无效的快捷键</translation>
    </message>
    <message>
        <source>That key cannot be used as a shortcut</source>
        <translation>该键不能用作快捷键</translation>
    </message>
    <message>
        <source>Keyboard Shortcut Conflict</source>
        <translation>快捷键冲突</translation>
    </message>
    <message>
        <source>The new keyboard shortcut conflicts with the shortcut for &apos;%1&apos;.

Do you want to continue?</source>
        <translation>新的快捷键与“%1”的快捷键冲突。

是否继续？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Press shortcut</source>
        <translation>请按快捷键</translation>
    </message>
</context>
<context>
    <name>LablelWithButton</name>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>LegalDialog</name>
    <message>
        <source>Legal</source>
        <translation>法律声明</translation>
    </message>
</context>
<context>
    <name>LicenseDialog</name>
    <message>
        <source>License Agreement</source>
        <translation>许可协议</translation>
    </message>
</context>
<context>
    <name>ListingPagesReply</name>
    <message>
        <source>Operation canceled</source>
        <translation>操作已取消</translation>
    </message>
</context>
<context>
    <name>LocationFoldersDialog</name>
    <message>
        <source>Location Folders</source>
        <translation>媒体搜索文件夹</translation>
    </message>
    <message>
        <source>Folders searched for missing media (at most %1)</source>
        <translation>用于查找缺失媒体的文件夹（最多 %1 个）</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>添加...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>No more than %1 location folders can be added. Remove a folder before adding another.</source>
        <translation>最多只能添加 %1 个媒体搜索文件夹。请先移除一个文件夹再添加。</translation>
    </message>
    <message>
        <source>Add Location Folder</source>
        <translation>添加媒体搜索文件夹</translation>
    </message>
</context>
<context>
    <name>LogDialog</name>
    <message>
        <source>Log Viewer</source>
        <translation>日志查看器</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>Clear Log file</source>
        <translation>清除日志文件</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Are you sure you want to clear this log file?</source>
        <translation>确定要清除此日志文件吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Korvala Login</source>
        <translation>Korvala 登录</translation>
    </message>
    <message>
        <source>Create Session</source>
        <translation>创建会话</translation>
    </message>
    <message>
        <source>To create a session enter your username and password here.</source>
        <translation>要创建会话，请在此输入您的用户名和密码。</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Save username and password</source>
        <translation>保存用户名和密码</translation>
    </message>
    <message>
        <source>Password protect this session</source>
        <translation>使用密码保护此会话</translation>
    </message>
    <message>
        <source>Join Session</source>
        <translation>加入会话</translation>
    </message>
    <message>
        <source>To join a session created by another Korvala user, enter the key here.</source>
        <translation>要加入其他 Korvala 用户创建的会话，请在此输入密钥。</translation>
    </message>
    <message>
        <source>Session Key:</source>
        <translation>会话密钥：</translation>
    </message>
    <message>
        <source>Session Key</source>
        <translation>会话密钥</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Forgot password&lt;/a&gt; or &lt;a href=&quot;%2&quot;&gt;need help&lt;/a&gt;?</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;忘记密码&lt;/a&gt;或&lt;a href=&quot;%2&quot;&gt;需要帮助&lt;/a&gt;？</translation>
    </message>
    <message>
        <source>Creating A Session</source>
        <translation>正在创建会话</translation>
    </message>
    <message>
        <source>You cannot create a session as you are already in an synchronised session.</source>
        <translation>您已在同步会话中，无法创建会话。</translation>
    </message>
    <message>
        <source>Create Session Failed</source>
        <translation>创建会话失败</translation>
    </message>
    <message>
        <source>Invalid username or password.</source>
        <translation>用户名或密码无效。</translation>
    </message>
    <message>
        <source>Connecting to </source>
        <translation>正在连接到 </translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>正在连接服务器...</translation>
    </message>
    <message>
        <source>Joining A Session</source>
        <translation>正在加入会话</translation>
    </message>
    <message>
        <source>You cannot join a session as you are already in a synchronised session.</source>
        <translation>您已在同步会话中，无法加入会话。</translation>
    </message>
    <message>
        <source>Session Join Failed</source>
        <translation>加入会话失败</translation>
    </message>
    <message>
        <source>That is not a valid session key.</source>
        <translation>这不是有效的会话密钥。</translation>
    </message>
    <message>
        <source>That is not a valid Korvala 5 key</source>
        <translation>这不是有效的 Korvala 5 密钥</translation>
    </message>
    <message>
        <source>You currently have files in your playlist, if you continue these files will be removed.</source>
        <translation>您的播放列表中目前有文件，如果继续，这些文件将被移除。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Joining session </source>
        <translation>正在加入会话 </translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>正在连接到 %1</translation>
    </message>
    <message>
        <source>Joining Session %1</source>
        <translation>正在加入会话 %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tobrik</source>
        <translation>Tobrik</translation>
    </message>
    <message>
        <source>View In Mirelo Web</source>
        <translation>在 Mirelo Web 中查看</translation>
    </message>
    <message>
        <source>PlayList:</source>
        <translation>播放列表：</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>Open Share</source>
        <translation>打开分享</translation>
    </message>
    <message>
        <source>Show notifications</source>
        <translation>显示通知</translation>
    </message>
    <message>
        <source>Mirelo preferences</source>
        <translation>Mirelo 首选项</translation>
    </message>
    <message>
        <source>Add files to the playlist or change the current file</source>
        <translation>向播放列表添加文件或更改当前文件</translation>
    </message>
    <message>
        <source>Click to show the volume slider</source>
        <translation>单击以显示音量滑块</translation>
    </message>
    <message>
        <source>Current time, duration, and time controls</source>
        <translation>当前时间、时长和时间控制</translation>
    </message>
    <message>
        <source>Toggle loop mode</source>
        <translation>切换循环模式</translation>
    </message>
    <message>
        <source>Change playback speed</source>
        <translation>更改播放速度</translation>
    </message>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Set Approval</source>
        <translation>设置审批</translation>
    </message>
    <message>
        <source>Show Orvane information</source>
        <translation>显示 Orvane 信息</translation>
    </message>
    <message>
        <source>Show Orvane notes</source>
        <translation>显示 Orvane 备注</translation>
    </message>
    <message>
        <source>Step backwards a frame</source>
        <translation>后退一帧</translation>
    </message>
    <message>
        <source>Start or pause playback</source>
        <translation>开始或暂停播放</translation>
    </message>
    <message>
        <source>Step forward a frame</source>
        <translation>前进一帧</translation>
    </message>
    <message>
        <source>Annotation drawing tools</source>
        <translation>标注绘图工具</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Annotation drawing colour</source>
        <translation>标注绘图颜色</translation>
    </message>
    <message>
        <source>Annotation line size</source>
        <translation>标注线条粗细</translation>
    </message>
    <message>
        <source>Show comments</source>
        <translation>显示评论</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>Show playlist</source>
        <translation>显示播放列表</translation>
    </message>
    <message>
        <source>Show or hide sidebar</source>
        <translation>显示或隐藏侧边栏</translation>
    </message>
    <message>
        <source>Show colour grading</source>
        <translation>显示调色</translation>
    </message>
    <message>
        <source>Show or hide visible timeline</source>
        <translation>显示或隐藏可视时间线</translation>
    </message>
    <message>
        <source>Toggle fullscreen mode</source>
        <translation>切换全屏模式</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>会话</translation>
    </message>
    <message>
        <source>Recent Sessions</source>
        <translation>最近的会话</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>标注</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>图层</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>OCIO Presets</source>
        <translation>OCIO 预设</translation>
    </message>
    <message>
        <source>Input Colour Space</source>
        <translation>输入色彩空间</translation>
    </message>
    <message>
        <source>Output Colour Space</source>
        <translation>输出色彩空间</translation>
    </message>
    <message>
        <source>Output Channels</source>
        <translation>输出通道</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>音频输出</translation>
    </message>
    <message>
        <source>Tracing</source>
        <translation>描摹</translation>
    </message>
    <message>
        <source>Line Thickness</source>
        <translation>线条粗细</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>文字大小</translation>
    </message>
    <message>
        <source>Mirelo</source>
        <translation>Mirelo</translation>
    </message>
    <message>
        <source>Dev</source>
        <translation>开发</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source> Debug (Internal)</source>
        <translation> 调试（内部）</translation>
    </message>
    <message>
        <source>Korvala5 Menus (internal)</source>
        <translation>Korvala5 菜单（内部）</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Compare Modes</source>
        <translation>比较模式</translation>
    </message>
    <message>
        <source>Integrations</source>
        <translation>集成</translation>
    </message>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>Application UI</source>
        <translation>应用程序界面</translation>
    </message>
    <message>
        <source>Web UI</source>
        <translation>Web 界面</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Flow</translation>
    </message>
    <message>
        <source>Export To PDF</source>
        <translation>导出为 PDF</translation>
    </message>
    <message>
        <source>Open Session</source>
        <translation>打开会话</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Clear Session</source>
        <translation>清除会话</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Save Session</source>
        <translation>保存会话</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save Session As...</source>
        <translation>会话另存为...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>No Files</source>
        <translation>无文件</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Locate Current Movie</source>
        <translation>定位当前影片</translation>
    </message>
    <message>
        <source>Locate Missing Movies in Folder</source>
        <translation>在文件夹中定位缺失的影片</translation>
    </message>
    <message>
        <source>Add Media...</source>
        <translation>添加媒体...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>添加文件夹...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+F</source>
        <translation>Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>Add Media + Audio...</source>
        <translation>添加媒体 + 音频...</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Shift+A</source>
        <translation>Ctrl+Alt+Shift+A</translation>
    </message>
    <message>
        <source>Relocate Current Media</source>
        <translation>重新定位当前媒体</translation>
    </message>
    <message>
        <source>Show Local Files</source>
        <translation>显示本地文件</translation>
    </message>
    <message>
        <source>Ctrl+Shift+L</source>
        <translation>Ctrl+Shift+L</translation>
    </message>
    <message>
        <source>Previous Movie in Playlist</source>
        <translation>播放列表中的上一个影片</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>PgUp</translation>
    </message>
    <message>
        <source>Next Movie in Playlist</source>
        <translation>播放列表中的下一个影片</translation>
    </message>
    <message>
        <source>PgDown</source>
        <translation>PgDown</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>首选项...</translation>
    </message>
    <message>
        <source>Clear Current Frame</source>
        <translation>清除当前帧的标注</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Save Current Frame</source>
        <translation>保存当前帧</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>Show Comments</source>
        <translation>显示评论</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Bring Selected Annotation To Front</source>
        <translation>置于顶层</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Send Selected Annotation To Back</source>
        <translation>置于底层</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>单次</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Set In Point</source>
        <translation>设置入点</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Set Out Point</source>
        <translation>设置出点</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Clear In/Out Points</source>
        <translation>清除入点/出点</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Goto Start</source>
        <translation>转到开头</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Goto End</source>
        <translation>转到结尾</translation>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Go To...</source>
        <translation>转到...</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Next Annotation</source>
        <translation>下一个标注</translation>
    </message>
    <message>
        <source>Ctrl+Right</source>
        <translation>Ctrl+Right</translation>
    </message>
    <message>
        <source>Previous Annotation</source>
        <translation>上一个标注</translation>
    </message>
    <message>
        <source>Ctrl+Left</source>
        <translation>Ctrl+Left</translation>
    </message>
    <message>
        <source>Clear Cached Frames</source>
        <translation>清除缓存的帧</translation>
    </message>
    <message>
        <source>Toggle Side Panel</source>
        <translation>切换侧面板</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Half Size</source>
        <translation>50% 大小</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Ctrl+1</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>实际大小</translation>
    </message>
    <message>
        <source>Ctrl+2</source>
        <translation>Ctrl+2</translation>
    </message>
    <message>
        <source>Double Size</source>
        <translation>两倍大小</translation>
    </message>
    <message>
        <source>Ctrl+3</source>
        <translation>Ctrl+3</translation>
    </message>
    <message>
        <source>Fit To Screen</source>
        <translation>适合屏幕</translation>
    </message>
    <message>
        <source>Ctrl+4</source>
        <translation>Ctrl+4</translation>
    </message>
    <message>
        <source>Render non-scaled 1:1</source>
        <translation>不缩放渲染 1:1</translation>
    </message>
    <message>
        <source>Ctrl+5</source>
        <translation>Ctrl+5</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>=</source>
        <translation>=</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Zoom Reset</source>
        <translation>重置缩放</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>输出设备</translation>
    </message>
    <message>
        <source>Next Layer</source>
        <translation>下一个图层</translation>
    </message>
    <message>
        <source>Alt+Right</source>
        <translation>Alt+Right</translation>
    </message>
    <message>
        <source>Previous Layer</source>
        <translation>上一个图层</translation>
    </message>
    <message>
        <source>Alt+Left</source>
        <translation>Alt+Left</translation>
    </message>
    <message>
        <source>Premultiplied Alpha</source>
        <translation>预乘 Alpha</translation>
    </message>
    <message>
        <source>Premultiplied alpha</source>
        <translation>预乘 Alpha</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>棋盘格</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>垂直翻转</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Flop</source>
        <translation>水平翻转</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Alt+C</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Enable Compare</source>
        <translation>启用比较</translation>
    </message>
    <message>
        <source>Alt+E</source>
        <translation>Alt+E</translation>
    </message>
    <message>
        <source>OCIO</source>
        <translation>OCIO</translation>
    </message>
    <message>
        <source>Alt+G</source>
        <translation>Alt+G</translation>
    </message>
    <message>
        <source>Colour Meter</source>
        <translation>色彩测量器</translation>
    </message>
    <message>
        <source>Alt+M</source>
        <translation>Alt+M</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>红</translation>
    </message>
    <message>
        <source>Shift+R</source>
        <translation>Shift+R</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿</translation>
    </message>
    <message>
        <source>Shift+G</source>
        <translation>Shift+G</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>蓝</translation>
    </message>
    <message>
        <source>Shift+B</source>
        <translation>Shift+B</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>Shift+A</source>
        <translation>Shift+A</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反转</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>音频声道</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>75%</source>
        <translation>75%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>25%</source>
        <translation>25%</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Alt+1</source>
        <translation>Alt+1</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Alt+2</source>
        <translation>Alt+2</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆形</translation>
    </message>
    <message>
        <source>Alt+3</source>
        <translation>Alt+3</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Alt+4</source>
        <translation>Alt+4</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Alt+5</source>
        <translation>Alt+5</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>十字</translation>
    </message>
    <message>
        <source>Alt+6</source>
        <translation>Alt+6</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Alt+7</source>
        <translation>Alt+7</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>激光笔</translation>
    </message>
    <message>
        <source>Alt+8</source>
        <translation>Alt+8</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Alt+9</source>
        <translation>Alt+9</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Alt+0</source>
        <translation>Alt+0</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>吸管</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>时间码</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Drawing Colour</source>
        <translation>绘图颜色</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>32</source>
        <translation>32</translation>
    </message>
    <message>
        <source>64</source>
        <translation>64</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Assets</source>
        <translation>资产</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>My Shares</source>
        <translation>我的分享</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>注销</translation>
    </message>
    <message>
        <source>Publish current file via Orvane Connect</source>
        <translation>通过 Orvane Connect 发布当前文件</translation>
    </message>
    <message>
        <source>Publish current frame via Orvane Connect</source>
        <translation>通过 Orvane Connect 发布当前帧</translation>
    </message>
    <message>
        <source>Purge Temp Files</source>
        <translation>清除临时文件</translation>
    </message>
    <message>
        <source>Clear location cache</source>
        <translation>清除位置缓存</translation>
    </message>
    <message>
        <source>Refresh Transfer URLs</source>
        <translation>刷新传输 URL</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Add Movie From URL</source>
        <translation>从 URL 添加影片</translation>
    </message>
    <message>
        <source>Scripting</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>Log Viewer</source>
        <translation>日志查看器</translation>
    </message>
    <message>
        <source>Randomise Flow Host Id</source>
        <translation>随机化 Flow 主机 ID</translation>
    </message>
    <message>
        <source>Load Subtitle File</source>
        <translation>加载字幕文件</translation>
    </message>
    <message>
        <source>Add Test Media</source>
        <translation>添加测试媒体</translation>
    </message>
    <message>
        <source>Movie Inspector</source>
        <translation>影片检查器</translation>
    </message>
    <message>
        <source>Contact Support</source>
        <translation>联系支持</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Import EDL</source>
        <translation>导入 EDL</translation>
    </message>
    <message>
        <source>Edit Timeline</source>
        <translation>编辑时间线</translation>
    </message>
    <message>
        <source>Edit Associated Clips</source>
        <translation>编辑关联片段</translation>
    </message>
    <message>
        <source>Add Shotgun Attachment URL</source>
        <translation>添加 Shotgun 附件 URL</translation>
    </message>
    <message>
        <source>Show On Screen Message</source>
        <translation>显示屏幕消息</translation>
    </message>
    <message>
        <source>Force Crash</source>
        <translation>强制崩溃</translation>
    </message>
    <message>
        <source>Pause Main Thread</source>
        <translation>暂停主线程</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Shift+P</source>
        <translation>Ctrl+Alt+Shift+P</translation>
    </message>
    <message>
        <source>Hide/Show Mirelo Collections</source>
        <translation>隐藏/显示 Mirelo 合集</translation>
    </message>
    <message>
        <source>AVFoundation Export Current Movie</source>
        <translation>AVFoundation 导出当前影片</translation>
    </message>
    <message>
        <source>Force Reviziz Disconnect</source>
        <translation>强制断开 Reviziz</translation>
    </message>
    <message>
        <source>Start or Join Sync Session</source>
        <translation>开始或加入同步会话</translation>
    </message>
    <message>
        <source>Leave Sync Session</source>
        <translation>离开同步会话</translation>
    </message>
    <message>
        <source>Become Owner of this Session</source>
        <translation>成为此会话的所有者</translation>
    </message>
    <message>
        <source>Guests can control</source>
        <translation>访客可以控制</translation>
    </message>
    <message>
        <source>Guests can control volume</source>
        <translation>访客可以控制音量</translation>
    </message>
    <message>
        <source>Guests can export encrypted media</source>
        <translation>访客可以导出加密媒体</translation>
    </message>
    <message>
        <source>Add From Server</source>
        <translation>从服务器添加</translation>
    </message>
    <message>
        <source>Alt+Shift+S</source>
        <translation>Alt+Shift+S</translation>
    </message>
    <message>
        <source>Add OTIO File</source>
        <translation>添加 OTIO 文件</translation>
    </message>
    <message>
        <source>Export Sequence to OTIO</source>
        <translation>将序列导出为 OTIO</translation>
    </message>
    <message>
        <source>Add Blackboard</source>
        <translation>添加黑板</translation>
    </message>
    <message>
        <source>Add Whiteboard</source>
        <translation>添加白板</translation>
    </message>
    <message>
        <source>Locate Missing Media</source>
        <translation>定位缺失的媒体</translation>
    </message>
    <message>
        <source>Location Folders</source>
        <translation>媒体搜索文件夹</translation>
    </message>
    <message>
        <source>Previous Group in Playlist</source>
        <translation>播放列表中的上一个分组</translation>
    </message>
    <message>
        <source>Meta+PgUp</source>
        <translation>Meta+PgUp</translation>
    </message>
    <message>
        <source>Next Group in Playlist</source>
        <translation>播放列表中的下一个分组</translation>
    </message>
    <message>
        <source>Meta+PgDown</source>
        <translation>Meta+PgDown</translation>
    </message>
    <message>
        <source>Reset All Play Positions</source>
        <translation>重置所有播放位置</translation>
    </message>
    <message>
        <source>Add Frame Marker</source>
        <translation>添加帧标记</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Clear Frame Marker on Current Frame</source>
        <translation>清除当前帧上的帧标记</translation>
    </message>
    <message>
        <source>Clear All Frame Markers on Current Movie</source>
        <translation>清除当前影片的所有帧标记</translation>
    </message>
    <message>
        <source>Ping Pong</source>
        <translation>往返播放</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>360 Video</source>
        <translation>360 视频</translation>
    </message>
    <message>
        <source>Use A colour settings on B</source>
        <translation>在 B 上使用 A 的色彩设置</translation>
    </message>
    <message>
        <source>Use colour settings from media A on media B</source>
        <translation>在媒体 B 上使用媒体 A 的色彩设置</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>Show A</source>
        <translation>显示 A</translation>
    </message>
    <message>
        <source>Show the A file</source>
        <translation>显示 A 文件</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Show B</source>
        <translation>显示 B</translation>
    </message>
    <message>
        <source>Show the B file</source>
        <translation>显示 B 文件</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Cycle Modes</source>
        <translation>循环切换模式</translation>
    </message>
    <message>
        <source>Cycle through different compare modes</source>
        <translation>在不同比较模式之间循环切换</translation>
    </message>
    <message>
        <source>Alt+O</source>
        <translation>Alt+O</translation>
    </message>
    <message>
        <source>Apply Colour Settings</source>
        <translation>应用色彩设置</translation>
    </message>
    <message>
        <source>Alt+F</source>
        <translation>Alt+F</translation>
    </message>
    <message>
        <source>Copy Colour Settings</source>
        <translation>复制色彩设置</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+H</translation>
    </message>
    <message>
        <source>Paste Colour Settings</source>
        <translation>粘贴色彩设置</translation>
    </message>
    <message>
        <source>Alt+J</source>
        <translation>Alt+J</translation>
    </message>
    <message>
        <source>Ghosting</source>
        <translation>重影</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Shift+S</source>
        <translation>Shift+S</translation>
    </message>
    <message>
        <source>Audio Synchronize</source>
        <translation>音频同步</translation>
    </message>
    <message>
        <source>Audio synchronization</source>
        <translation>音频同步</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Move Audio Forward</source>
        <translation>音频前移</translation>
    </message>
    <message>
        <source>Move audio sync forward</source>
        <translation>将音频同步前移</translation>
    </message>
    <message>
        <source>Ctrl+Shift+]</source>
        <translation>Ctrl+Shift+]</translation>
    </message>
    <message>
        <source>Move Audio Backward</source>
        <translation>音频后移</translation>
    </message>
    <message>
        <source>Move audio sync backward</source>
        <translation>将音频同步后移</translation>
    </message>
    <message>
        <source>Ctrl+Shift+[</source>
        <translation>Ctrl+Shift+[</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Enable Mask</source>
        <translation>启用遮罩</translation>
    </message>
    <message>
        <source>Ctrl+Alt+M</source>
        <translation>Ctrl+Alt+M</translation>
    </message>
    <message>
        <source>Modify Frame Rate</source>
        <translation>修改帧速率</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>添加备注</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Refresh Views</source>
        <translation>刷新视图</translation>
    </message>
    <message>
        <source>Flow Preferences</source>
        <translation>Flow 首选项</translation>
    </message>
    <message>
        <source>Take Ownership Of Files</source>
        <translation>取得文件所有权</translation>
    </message>
    <message>
        <source>Publish Image Sequence</source>
        <translation>发布图像序列</translation>
    </message>
    <message>
        <source>Clear All Frames On Movie</source>
        <translation>清除影片上所有帧的标注</translation>
    </message>
    <message>
        <source>Ctrl+Shift+E</source>
        <translation>Ctrl+Shift+E</translation>
    </message>
    <message>
        <source>Save All Annotated Frames On Current Movie</source>
        <translation>保存当前影片上所有已标注的帧</translation>
    </message>
    <message>
        <source>Alt+Shift+A</source>
        <translation>Alt+Shift+A</translation>
    </message>
    <message>
        <source>Save All Annotated Frames In Playlist</source>
        <translation>保存播放列表中所有已标注的帧</translation>
    </message>
    <message>
        <source>Meta+Alt+Shift+A</source>
        <translation>Meta+Alt+Shift+A</translation>
    </message>
    <message>
        <source>Notes and Annotations</source>
        <translation>备注和标注</translation>
    </message>
    <message>
        <source>Notes Only</source>
        <translation>仅备注</translation>
    </message>
    <message>
        <source>Show Playlist</source>
        <translation>显示播放列表</translation>
    </message>
    <message>
        <source>Locate Current Media</source>
        <translation>定位当前媒体</translation>
    </message>
    <message>
        <source>Start Sync Session</source>
        <translation>开始同步会话</translation>
    </message>
    <message>
        <source>Join Sync Session</source>
        <translation>加入同步会话</translation>
    </message>
    <message>
        <source>OTIO</source>
        <translation>OTIO</translation>
    </message>
    <message>
        <source>Show Share Participants</source>
        <translation>显示分享参与者</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>法律声明</translation>
    </message>
    <message>
        <source>PlayAll</source>
        <translation>全部播放</translation>
    </message>
    <message>
        <source>Unlocate Current Media</source>
        <translation>取消定位当前媒体</translation>
    </message>
    <message>
        <source>Edit Sequence</source>
        <translation>编辑序列</translation>
    </message>
    <message>
        <source>Colour Picker</source>
        <translation>拾色器</translation>
    </message>
    <message>
        <source>Korvala 4</source>
        <translation>Korvala 4</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Variable Alpha</source>
        <translation>可变 Alpha</translation>
    </message>
    <message>
        <source>Mixed Korvala 4 and 5</source>
        <translation>混合 Korvala 4 和 5</translation>
    </message>
    <message>
        <source>Variable Thickness</source>
        <translation>可变粗细</translation>
    </message>
    <message>
        <source>Enable Wacom</source>
        <translation>启用 Wacom</translation>
    </message>
    <message>
        <source>Timeline Widget</source>
        <translation>时间线控件</translation>
    </message>
    <message>
        <source>Timeline Thumbnails</source>
        <translation>时间线缩略图</translation>
    </message>
    <message>
        <source>Minimal Timeline</source>
        <translation>简洁时间线</translation>
    </message>
    <message>
        <source>Run Encryptor Test</source>
        <translation>运行加密器测试</translation>
    </message>
    <message>
        <source>Open temp folder</source>
        <translation>打开临时文件夹</translation>
    </message>
    <message>
        <source>Show all annotations on frame</source>
        <translation>显示帧上的所有标注</translation>
    </message>
    <message>
        <source>Join Sync</source>
        <translation>加入同步</translation>
    </message>
    <message>
        <source>Toggle Banner</source>
        <translation>切换横幅</translation>
    </message>
    <message>
        <source>Export Current Movie</source>
        <translation>导出当前影片</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>test</source>
        <translation>test</translation>
    </message>
    <message>
        <source>tmp</source>
        <translation>tmp</translation>
    </message>
    <message>
        <source>fdsf</source>
        <translation>fdsf</translation>
    </message>
    <message>
        <source>dfd</source>
        <translation>dfd</translation>
    </message>
    <message>
        <source>fff</source>
        <translation>fff</translation>
    </message>
    <message>
        <source>Password Protected PDF</source>
        <translation>密码保护的 PDF</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>混合</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>已通过</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>已驳回</translation>
    </message>
    <message>
        <source>Collection Share</source>
        <translation>合集分享</translation>
    </message>
    <message>
        <source>Asset Share</source>
        <translation>资产分享</translation>
    </message>
    <message>
        <source>Playlist Share</source>
        <translation>播放列表分享</translation>
    </message>
    <message>
        <source>Local File</source>
        <translation>本地文件</translation>
    </message>
    <message>
        <source>Leaving Share.</source>
        <translation>正在离开分享。</translation>
    </message>
    <message>
        <source>Are you sure you want to leave this share?</source>
        <translation>确定要离开此分享吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Unable to upload files to Mirelo.</source>
        <translation>无法将文件上传到 Mirelo。</translation>
    </message>
    <message>
        <source>To upload files you must first be logged into Mirelo. Do you want to leave this share and log into Mirelo?</source>
        <translation>要上传文件，您必须先登录 Mirelo。是否离开此分享并登录 Mirelo？</translation>
    </message>
    <message>
        <source>To upload files to Mirelo you must first be logged into Mirelo.</source>
        <translation>要将文件上传到 Mirelo，您必须先登录 Mirelo。</translation>
    </message>
    <message>
        <source>Load Subtitles</source>
        <translation>加载字幕</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Save the drawings and playlist in this session?</source>
        <translation>是否保存此会话中的绘图和播放列表？</translation>
    </message>
    <message>
        <source>If you save this session, the playlist and all drawings will be saved.  You can load the file into a new session at a later date.</source>
        <translation>如果保存此会话，播放列表和所有绘图都将被保存。您可以稍后将该文件加载到新会话中。</translation>
    </message>
    <message>
        <source>1px</source>
        <translation>1px</translation>
    </message>
    <message>
        <source>2px</source>
        <translation>2px</translation>
    </message>
    <message>
        <source>4px</source>
        <translation>4px</translation>
    </message>
    <message>
        <source>8px</source>
        <translation>8px</translation>
    </message>
    <message>
        <source>16px</source>
        <translation>16px</translation>
    </message>
    <message>
        <source>32px</source>
        <translation>32px</translation>
    </message>
    <message>
        <source>64px</source>
        <translation>64px</translation>
    </message>
    <message>
        <source>Clear All Drawings On Movie</source>
        <translation>清除影片上的所有绘图</translation>
    </message>
    <message>
        <source>Warning, this task cannot be undone.</source>
        <translation>警告，此操作无法撤销。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>360 Annotations</source>
        <translation>360 标注</translation>
    </message>
    <message>
        <source>This media contains annotations made whilst 360 mode was enabled.

Do you want to enable 360 mode?</source>
        <translation>此媒体包含在 360 模式下创建的标注。

是否启用 360 模式？</translation>
    </message>
    <message>
        <source>Speed: x%1</source>
        <translation>速度：x%1</translation>
    </message>
    <message>
        <source>Speed: %1x%2</source>
        <translation>速度：%1x%2</translation>
    </message>
    <message>
        <source>File Picker</source>
        <translation>文件选择器</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>orvane Server Settings</source>
        <translation>orvane 服务器设置</translation>
    </message>
    <message>
        <source>%1 has not been setup to work with your orvane server, do you want to setup now?</source>
        <translation>%1 尚未设置为与您的 orvane 服务器配合使用，是否现在设置？</translation>
    </message>
    <message>
        <source>Flow Host Id Change Error</source>
        <translation>Flow 主机 ID 更改错误</translation>
    </message>
    <message>
        <source>You cannot change the host Id whilst logged into Flow</source>
        <translation>登录 Flow 时无法更改主机 ID</translation>
    </message>
    <message>
        <source>Flow Host Id Change</source>
        <translation>Flow 主机 ID 更改</translation>
    </message>
    <message>
        <source>Flow host Id will be randomised</source>
        <translation>Flow 主机 ID 将被随机化</translation>
    </message>
    <message>
        <source>Flow host Id will be reverted back to correct Id</source>
        <translation>Flow 主机 ID 将恢复为正确的 ID</translation>
    </message>
    <message>
        <source>Could not open a web browser</source>
        <translation>无法打开网页浏览器</translation>
    </message>
    <message>
        <source>Purge Temp Folders</source>
        <translation>清除临时文件夹</translation>
    </message>
    <message>
        <source>Are you sure you want to purge the temp folders?</source>
        <translation>确定要清除临时文件夹吗？</translation>
    </message>
    <message>
        <source>%1 temp folder(s) purged</source>
        <translation>已清除 %1 个临时文件夹</translation>
    </message>
    <message>
        <source>Frame Cache Cleared</source>
        <translation>帧缓存已清除</translation>
    </message>
    <message>
        <source>The frame cache was successfully cleared.</source>
        <translation>帧缓存已成功清除。</translation>
    </message>
    <message>
        <source>Are you sure you want to force a crash?</source>
        <translation>确定要强制崩溃吗？</translation>
    </message>
    <message>
        <source>Enter duration in seconds</source>
        <translation>输入持续时间（秒）</translation>
    </message>
    <message>
        <source>Main thread now active!!!</source>
        <translation>主线程已激活！！！</translation>
    </message>
    <message>
        <source>Exporting To %1</source>
        <translation>正在导出到 %1</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to %1.</source>
        <translation>没有可导出到 %1 的帧或备注。</translation>
    </message>
    <message>
        <source>Saving Annotated Frames</source>
        <translation>正在保存已标注的帧</translation>
    </message>
    <message>
        <source>Exporting To Mirelo</source>
        <translation>正在导出到 Mirelo</translation>
    </message>
    <message>
        <source>You are currently not logged into Mirelo</source>
        <translation>您当前未登录 Mirelo</translation>
    </message>
    <message>
        <source>Exporting To orvane</source>
        <translation>正在导出到 orvane</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to orvane.</source>
        <translation>没有可导出到 orvane 的帧或备注。</translation>
    </message>
    <message>
        <source>Exporting To Flow</source>
        <translation>正在导出到 Flow</translation>
    </message>
    <message>
        <source>Notes or annotations could not be exported due to a host name error.</source>
        <translation>由于主机名错误，无法导出备注或标注。</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to Flow.</source>
        <translation>没有可导出到 Flow 的帧或备注。</translation>
    </message>
    <message>
        <source>Some notes or annotations could not be exported due to a host name error.</source>
        <translation>由于主机名错误，部分备注或标注无法导出。</translation>
    </message>
    <message>
        <source>Add Movies</source>
        <translation>添加影片</translation>
    </message>
    <message>
        <source>Add OTIO files</source>
        <translation>添加 OTIO 文件</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>选择目录</translation>
    </message>
    <message>
        <source>Add from URL</source>
        <translation>从 URL 添加</translation>
    </message>
    <message>
        <source>Enter URL</source>
        <translation>输入 URL</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Unable to add Test Media</source>
        <translation>无法添加测试媒体</translation>
    </message>
    <message>
        <source>Test Media can not be added to Mirelo Shares.</source>
        <translation>无法将测试媒体添加到 Mirelo 分享。</translation>
    </message>
    <message>
        <source>Locate Movie</source>
        <translation>定位影片</translation>
    </message>
    <message>
        <source>Relocate Media</source>
        <translation>重新定位媒体</translation>
    </message>
    <message>
        <source>Location Cache</source>
        <translation>位置缓存</translation>
    </message>
    <message>
        <source>The location cache is now empty.</source>
        <translation>位置缓存现已清空。</translation>
    </message>
    <message>
        <source>Refresh URL&apos;S</source>
        <translation>刷新 URL</translation>
    </message>
    <message>
        <source>Reset All Frame Positions</source>
        <translation>重置所有帧位置</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all the frame positions in your playlist?</source>
        <translation>确定要重置播放列表中所有帧的位置吗？</translation>
    </message>
    <message>
        <source>START SYNC</source>
        <translation>开始同步</translation>
    </message>
    <message>
        <source>Unable To Saving Frame</source>
        <translation>无法保存帧</translation>
    </message>
    <message>
        <source>Save frame has been disabled by the host</source>
        <translation>主持人已禁用保存帧</translation>
    </message>
    <message>
        <source>Error Saving Frame</source>
        <translation>保存帧出错</translation>
    </message>
    <message>
        <source>Saving Frame</source>
        <translation>正在保存帧</translation>
    </message>
    <message>
        <source>There are no annotated frames to save.</source>
        <translation>没有可保存的已标注帧。</translation>
    </message>
    <message>
        <source>Exporting To PDF</source>
        <translation>正在导出为 PDF</translation>
    </message>
    <message>
        <source>There are no notes to export to a PDF.</source>
        <translation>没有可导出为 PDF 的备注。</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to a PDF.</source>
        <translation>没有可导出为 PDF 的帧或备注。</translation>
    </message>
    <message>
        <source>Unable To Export OTIO File</source>
        <translation>无法导出 OTIO 文件</translation>
    </message>
    <message>
        <source>The sequence contains encrypted media. Encrypted media can not be exported within an OTIO.</source>
        <translation>该序列包含加密媒体。加密媒体无法在 OTIO 中导出。</translation>
    </message>
    <message>
        <source>Export to OTIO</source>
        <translation>导出为 OTIO</translation>
    </message>
    <message>
        <source>Missing orvane Credentials</source>
        <translation>缺少 orvane 凭据</translation>
    </message>
    <message>
        <source>No valid orvane credentials could be found. Please ensure either you are logged into orvane connect, or valid orvane credentials have been setup within %1</source>
        <translation>找不到有效的 orvane 凭据。请确保您已登录 orvane connect，或已在 %1 中设置有效的 orvane 凭据</translation>
    </message>
    <message>
        <source>Mismatch orvane Credentials</source>
        <translation>orvane 凭据不匹配</translation>
    </message>
    <message>
        <source>The credentials used in orvane connect do not match those used by %1. In order for the publish to proceed you must use connect&apos;s credentials, do you wish to continue using connect&apos;s credentials.</source>
        <translation>orvane connect 中使用的凭据与 %1 使用的凭据不一致。要继续发布，您必须使用 connect 的凭据，是否继续使用 connect 的凭据？</translation>
    </message>
    <message>
        <source>Export Error</source>
        <translation>导出错误</translation>
    </message>
    <message>
        <source>AVFoundation not supported</source>
        <translation>不支持 AVFoundation</translation>
    </message>
    <message>
        <source>Leave Session</source>
        <translation>离开会话</translation>
    </message>
    <message>
        <source>Are you sure you want to leave this synchronised session?</source>
        <translation>确定要离开此同步会话吗？</translation>
    </message>
    <message>
        <source>Do you want to close or leave this session?</source>
        <translation>您要关闭还是离开此会话？</translation>
    </message>
    <message>
        <source>If you close this session any actions performed by other participants in this session will not be seen by anybody else.</source>
        <translation>如果关闭此会话，此会话中其他参与者执行的任何操作都不会被其他人看到。</translation>
    </message>
    <message>
        <source>Close Session</source>
        <translation>关闭会话</translation>
    </message>
    <message>
        <source>Are you sure you want to close this session? Any actions performed by other participants in this session will not be seen by anybody else.</source>
        <translation>确定要关闭此会话吗？此会话中其他参与者执行的任何操作都不会被其他人看到。</translation>
    </message>
    <message>
        <source>Error becoming a session owner</source>
        <translation>成为会话所有者时出错</translation>
    </message>
    <message>
        <source>You are currently offline.</source>
        <translation>您当前处于离线状态。</translation>
    </message>
    <message>
        <source>You are already an owner of this session.</source>
        <translation>您已经是此会话的所有者。</translation>
    </message>
    <message>
        <source>To become an owner of this session please enter your username and password.</source>
        <translation>要成为此会话的所有者，请输入您的用户名和密码。</translation>
    </message>
    <message>
        <source>Invalid username or password.</source>
        <translation>用户名或密码无效。</translation>
    </message>
    <message>
        <source>Load Session</source>
        <translation>加载会话</translation>
    </message>
    <message>
        <source>Could not open file</source>
        <translation>无法打开文件</translation>
    </message>
    <message>
        <source>Either the file does not exist or you do not have the permissions to open it.

Remove file from recent files?</source>
        <translation>文件不存在，或者您没有打开它的权限。

是否从最近的文件中移除该文件？</translation>
    </message>
    <message>
        <source>Clear Recent Sessions</source>
        <translation>清除最近的会话</translation>
    </message>
    <message>
        <source>Are you sure you want to clear this session? This will remove all your files from the current session.</source>
        <translation>确定要清除此会话吗？这将从当前会话中移除您的所有文件。</translation>
    </message>
    <message>
        <source>Show Side Panel</source>
        <translation>显示侧面板</translation>
    </message>
    <message>
        <source>Hide Side Panel</source>
        <translation>隐藏侧面板</translation>
    </message>
    <message>
        <source>Leave Share</source>
        <translation>离开分享</translation>
    </message>
    <message>
        <source>Leave this share</source>
        <translation>离开此分享</translation>
    </message>
    <message>
        <source>Open a share using a Share Link</source>
        <translation>使用分享链接打开分享</translation>
    </message>
    <message>
        <source>Leave Sync</source>
        <translation>离开同步</translation>
    </message>
    <message>
        <source>Join the Sync review?</source>
        <translation>加入同步审阅？</translation>
    </message>
    <message>
        <source>A Sync review is active. Do you want to join?</source>
        <translation>同步审阅正在进行。是否加入？</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
    <message>
        <source>Unable To Join Or Create Session</source>
        <translation>无法加入或创建会话</translation>
    </message>
    <message>
        <source>You cannot join or create a session as you are already in a synchronised session.</source>
        <translation>您已在同步会话中，无法加入或创建会话。</translation>
    </message>
    <message>
        <source>Session Key Copied</source>
        <translation>会话密钥已复制</translation>
    </message>
    <message>
        <source>The session key has been copied to the clipboard.</source>
        <translation>会话密钥已复制到剪贴板。</translation>
    </message>
    <message>
        <source>Please confirm your identify to annotate</source>
        <translation>请确认您的身份以进行标注</translation>
    </message>
    <message>
        <source>Please identify yourself to annotate</source>
        <translation>请表明您的身份以进行标注</translation>
    </message>
    <message>
        <source>Please confirm your identify to comment</source>
        <translation>请确认您的身份以进行评论</translation>
    </message>
    <message>
        <source>Please identify yourself to comment</source>
        <translation>请表明您的身份以进行评论</translation>
    </message>
    <message>
        <source>Please confirm your identify to join sync</source>
        <translation>请确认您的身份以加入同步</translation>
    </message>
    <message>
        <source>Please identify yourself to join sync</source>
        <translation>请表明您的身份以加入同步</translation>
    </message>
    <message>
        <source>Your email helps us recognise you - we’ll never use it for spam or share it with anyone.</source>
        <translation>您的电子邮件地址帮助我们识别您——我们绝不会将其用于垃圾邮件或与任何人共享。</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Invalid Email Address</source>
        <translation>无效的电子邮件地址</translation>
    </message>
    <message>
        <source>Please use a valid email address</source>
        <translation>请使用有效的电子邮件地址</translation>
    </message>
    <message>
        <source>Share Link Copied</source>
        <translation>分享链接已复制</translation>
    </message>
    <message>
        <source>The share link has been copied to the clipboard.</source>
        <translation>分享链接已复制到剪贴板。</translation>
    </message>
    <message>
        <source>Unable To Show Participants</source>
        <translation>无法显示参与者</translation>
    </message>
    <message>
        <source>You must be in a share to see the share participants.</source>
        <translation>您必须在分享中才能查看分享参与者。</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>英尺</translation>
    </message>
    <message>
        <source>Timecode Settings</source>
        <translation>时间码设置</translation>
    </message>
    <message>
        <source>Your session key is </source>
        <translation>您的会话密钥是 </translation>
    </message>
    <message>
        <source>Give this key to whomever you would like to join this sync session.
If you require this key later, it is available at the bottom of this window.</source>
        <translation>将此密钥提供给您希望加入此同步会话的人。
如果以后需要此密钥，可以在此窗口底部找到。</translation>
    </message>
    <message>
        <source>Open a saved session or add media to start playing</source>
        <translation>打开已保存的会话或添加媒体以开始播放</translation>
    </message>
    <message>
        <source>
Downloading: %1%</source>
        <translation>
正在下载：%1%</translation>
    </message>
    <message>
        <source>Encrypted File</source>
        <translation>加密文件</translation>
    </message>
    <message>
        <source>Downloading files for this sequence.</source>
        <translation>正在下载此序列的文件。</translation>
    </message>
    <message>
        <source>Invalid sequence file, missing sequence member.</source>
        <translation>无效的序列文件，缺少序列片段。</translation>
    </message>
    <message>
        <source>Invalid File</source>
        <translation>无效文件</translation>
    </message>
    <message>
        <source>This movie is unlocated, click here to locate</source>
        <translation>此影片未定位，单击此处进行定位</translation>
    </message>
    <message>
        <source>Add media to start playing</source>
        <translation>添加媒体以开始播放</translation>
    </message>
    <message>
        <source>Media could not be loaded</source>
        <translation>无法加载媒体</translation>
    </message>
    <message>
        <source>Audio offset: %1 frame</source>
        <translation>音频偏移：%1 帧</translation>
    </message>
    <message>
        <source>Audio offset: %1 frames</source>
        <translation>音频偏移：%1 帧</translation>
    </message>
    <message>
        <source>Audio offset: %1s</source>
        <translation>音频偏移：%1 秒</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>复制地址</translation>
    </message>
    <message>
        <source>Transfer Accounts</source>
        <translation>传输账户</translation>
    </message>
    <message>
        <source>every file name for the frame is taken</source>
        <translation>该帧的所有文件名均已被占用</translation>
    </message>
    <message>
        <source>Unsaved Work</source>
        <translation>未保存的工作</translation>
    </message>
    <message>
        <source>Open the work autosaved at %1?</source>
        <translation>打开于 %1 自动保存的工作？</translation>
    </message>
    <message>
        <source>Could not open the session &apos;%1&apos;</source>
        <translation>无法打开会话“%1”</translation>
    </message>
    <message>
        <source>Subtitles Off</source>
        <translation>关闭字幕</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>通过</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>驳回</translation>
    </message>
    <message>
        <source>Cancel Request</source>
        <translation>取消请求</translation>
    </message>
    <message>
        <source>Remove Approval</source>
        <translation>撤销通过</translation>
    </message>
    <message>
        <source>Remove Reject</source>
        <translation>撤销驳回</translation>
    </message>
    <message>
        <source>These files do not exist and were not added:</source>
        <translation>以下文件不存在，未添加：</translation>
    </message>
    <message>
        <source>Media (%1)</source>
        <translation>媒体 (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a file that exists.</source>
        <translation>“%1”不是存在的文件。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be this item&apos;s media: a .%2 file is none of the types it can be (%3).</source>
        <translation>“%1”不能作为此项目的媒体：.%2 文件不属于它可用的类型（%3）。</translation>
    </message>
    <message>
        <source>Frame %1 is missing from the media: it could not be read, and nothing was saved.</source>
        <translation>媒体中缺少第 %1 帧：无法读取，未保存任何内容。</translation>
    </message>
    <message>
        <source>The PDF of the notes and frames was not made.</source>
        <translation>未生成注释和帧的 PDF。</translation>
    </message>
    <message>
        <source>The auto-save folder %1 does not take the unsaved work: %2</source>
        <translation>自动保存文件夹 %1 无法保存未保存的工作：%2</translation>
    </message>
    <message>
        <source>The work is not saved anywhere.</source>
        <translation>该工作未保存到任何位置。</translation>
    </message>
    <message>
        <source>The work is kept in %1 instead.</source>
        <translation>该工作已改为保存在 %1 中。</translation>
    </message>
    <message>
        <source>Auto-Save</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>%1 Deleted</source>
        <translation>%1 已删除</translation>
    </message>
    <message>
        <source>%1 Promoted to %2</source>
        <translation>%1 已提升至 %2</translation>
    </message>
    <message>
        <source>No e-mail program could be opened. Please write to:

%1</source>
        <translation>无法打开电子邮件程序。请发送邮件至：

%1</translation>
    </message>
    <message>
        <source>Could not open a web browser. The address is:

%1</source>
        <translation>无法打开网页浏览器。地址为：

%1</translation>
    </message>
    <message>
        <source>Error saving frame for movie %1

%2:
%3</source>
        <translation>保存影片 %1 的帧出错

%2：
%3</translation>
    </message>
    <message>
        <source>The following folder does not exist

%1</source>
        <translation>以下文件夹不存在

%1</translation>
    </message>
    <message>
        <source>The OTIO file could not be written:

%1

%2</source>
        <translation>无法写入 OTIO 文件：

%1

%2</translation>
    </message>
</context>
<context>
    <name>MaskingDialog</name>
    <message>
        <source>Masking</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>Remove custom mask</source>
        <translation>移除自定义遮罩</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>60%</source>
        <translation>60%</translation>
    </message>
    <message>
        <source>Align Centre</source>
        <translation>居中对齐</translation>
    </message>
    <message>
        <source>Enable Mask</source>
        <translation>启用遮罩</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>调整</translation>
    </message>
    <message>
        <source>Apply to all movies</source>
        <translation>应用到所有影片</translation>
    </message>
</context>
<context>
    <name>MediaPlusAudioDialog</name>
    <message>
        <source>Media Plus Audio</source>
        <translation>媒体加音频</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>媒体</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Choose Media</source>
        <translation>选择媒体</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Choose Audio</source>
        <translation>选择音频</translation>
    </message>
    <message>
        <source>Audio Files (*.wav *.aif *.aiff *.mp3 *.m4a *.aac *.flac *.ogg);;All Files (*)</source>
        <translation>音频文件 (*.wav *.aif *.aiff *.mp3 *.m4a *.aac *.flac *.ogg);;所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>Mirelo</name>
    <message>
        <source>Error, code </source>
        <translation>错误，代码 </translation>
    </message>
    <message>
        <source>unexpected reply</source>
        <translation>意外的回复</translation>
    </message>
    <message>
        <source>Signed out</source>
        <translation>已退出登录</translation>
    </message>
    <message>
        <source>Invalid comment id</source>
        <translation>无效的评论 ID</translation>
    </message>
    <message>
        <source>Could Not Find Mount Point</source>
        <translation>找不到挂载点</translation>
    </message>
    <message>
        <source>. Please select the directory where the NSG is mounted on the local system.</source>
        <translation>。请选择 NSG 在本地系统上挂载的目录。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Select Mount Point</source>
        <translation>选择挂载点</translation>
    </message>
    <message>
        <source>Missing File</source>
        <translation>文件缺失</translation>
    </message>
    <message>
        <source>Generating checksum</source>
        <translation>正在生成校验和</translation>
    </message>
    <message>
        <source>Error generating md5</source>
        <translation>生成 MD5 出错</translation>
    </message>
    <message>
        <source>Setting up in mirelo</source>
        <translation>正在 mirelo 中设置</translation>
    </message>
    <message>
        <source>Error creating asset</source>
        <translation>创建资产出错</translation>
    </message>
    <message>
        <source>Error creating format for asset</source>
        <translation>为资产创建格式出错</translation>
    </message>
    <message>
        <source>Error creating file set</source>
        <translation>创建文件集出错</translation>
    </message>
    <message>
        <source>Queued upload</source>
        <translation>已加入上传队列</translation>
    </message>
    <message>
        <source>Error uploading file</source>
        <translation>上传文件出错</translation>
    </message>
    <message>
        <source>File to upload could not be opened</source>
        <translation>无法打开要上传的文件</translation>
    </message>
    <message>
        <source>Configuring uploaded file</source>
        <translation>正在配置已上传的文件</translation>
    </message>
    <message>
        <source>Error finalising published file</source>
        <translation>完成发布文件时出错</translation>
    </message>
    <message>
        <source>Error generating keyframes for published file</source>
        <translation>为发布文件生成关键帧出错</translation>
    </message>
    <message>
        <source>Upload complete</source>
        <translation>上传完成</translation>
    </message>
    <message>
        <source>Setting up files on NSG</source>
        <translation>正在 NSG 上设置文件</translation>
    </message>
    <message>
        <source>Error getting uploaded file URL</source>
        <translation>获取已上传文件的 URL 出错</translation>
    </message>
    <message>
        <source>Uploading file</source>
        <translation>正在上传文件</translation>
    </message>
    <message>
        <source>Use proxy file or NSG hosted media</source>
        <translation>使用代理文件或 NSG 托管的媒体</translation>
    </message>
    <message>
        <source>Do you want to download the proxy file, or login to Mirelo and use media located on your NSG?</source>
        <translation>您要下载代理文件，还是登录 Mirelo 并使用位于 NSG 上的媒体？</translation>
    </message>
    <message>
        <source>Login to Mirelo</source>
        <translation>登录 Mirelo</translation>
    </message>
    <message>
        <source>Download proxy file</source>
        <translation>下载代理文件</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>no reply for %1 s</source>
        <translation>%1 秒无回复</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>上传错误</translation>
    </message>
    <message>
        <source>Finalising upload</source>
        <translation>正在完成上传</translation>
    </message>
    <message>
        <source>Starting Upload</source>
        <translation>正在开始上传</translation>
    </message>
    <message>
        <source>Upload Error: the Mirelo Agent has not answered for %1 s</source>
        <translation>上传错误：Mirelo Agent 已 %1 秒无响应</translation>
    </message>
    <message>
        <source>Upload Paused</source>
        <translation>上传已暂停</translation>
    </message>
    <message>
        <source>Upload Complete</source>
        <translation>上传完成</translation>
    </message>
    <message>
        <source>Error creating format</source>
        <translation>创建格式出错</translation>
    </message>
    <message>
        <source>Local filepath not valid for asset </source>
        <translation>资产的本地文件路径无效： </translation>
    </message>
    <message>
        <source>Error registering published proxy file</source>
        <translation>注册已发布的代理文件出错</translation>
    </message>
    <message>
        <source>Error copying frame to NSG</source>
        <translation>将帧复制到 NSG 出错</translation>
    </message>
    <message>
        <source>Error getting proxy file download URL</source>
        <translation>获取代理文件下载 URL 出错</translation>
    </message>
    <message>
        <source>Exporting Notes to Mirelo</source>
        <translation>正在将备注导出到 Mirelo</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Mirelo Notes</source>
        <translation>Mirelo 备注</translation>
    </message>
    <message>
        <source>The selected notes have been successfully published to Mirelo.</source>
        <translation>所选备注已成功发布到 Mirelo。</translation>
    </message>
    <message>
        <source>%1 of the %2 selected notes could not be published to Mirelo; they stay in the list.</source>
        <translation>所选的 %2 条备注中有 %1 条无法发布到 Mirelo；它们保留在列表中。</translation>
    </message>
    <message>
        <source>No poster frame could be stored for:</source>
        <translation>无法为以下项目存储海报帧：</translation>
    </message>
    <message>
        <source>Error logging into Mirelo. Code </source>
        <translation>登录 Mirelo 出错。代码 </translation>
    </message>
    <message>
        <source>Mirelo login timed out</source>
        <translation>Mirelo 登录超时</translation>
    </message>
    <message>
        <source>Error logging into Mirelo</source>
        <translation>登录 Mirelo 出错</translation>
    </message>
    <message>
        <source>Invalid share URL</source>
        <translation>无效的分享 URL</translation>
    </message>
    <message>
        <source>Code </source>
        <translation>代码 </translation>
    </message>
    <message>
        <source>Link timed out</source>
        <translation>链接已超时</translation>
    </message>
    <message>
        <source>Your confirmation link appears to have timed out.</source>
        <translation>您的确认链接似乎已超时。</translation>
    </message>
    <message>
        <source>Reset link</source>
        <translation>重置链接</translation>
    </message>
    <message>
        <source>Error opening share</source>
        <translation>打开分享出错</translation>
    </message>
    <message>
        <source>Magic links are currently not supported.</source>
        <translation>目前不支持魔法链接。</translation>
    </message>
    <message>
        <source>Open Mirelo Share URL</source>
        <translation>打开 Mirelo 分享 URL</translation>
    </message>
    <message>
        <source>Please confirm your email address to receive a new magic link.</source>
        <translation>请确认您的电子邮件地址以接收新的魔法链接。</translation>
    </message>
    <message>
        <source>Resetting Magic Link</source>
        <translation>正在重置魔法链接</translation>
    </message>
    <message>
        <source>Error Resetting Magic Link</source>
        <translation>重置魔法链接出错</translation>
    </message>
    <message>
        <source>Version cannot be shown: its file is not a movie the player can open</source>
        <translation>无法显示此版本：其文件不是播放器能打开的影片</translation>
    </message>
    <message>
        <source>Open Mirelo Share</source>
        <translation>打开 Mirelo 分享</translation>
    </message>
    <message>
        <source>Open this share as a guest? You will be signed out of %1</source>
        <translation>以访客身份打开此分享？您将从 %1 注销</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>There&apos;s no mount point configured for the NSG %1</source>
        <translation>未为 NSG %1 配置挂载点</translation>
    </message>
    <message>
        <source>%1 could not be found on that mount point for the NSG %2</source>
        <translation>在 NSG %2 的该挂载点上找不到 %1</translation>
    </message>
</context>
<context>
    <name>MireloAgentNotRunningDialog</name>
    <message>
        <source>Mirelo Agent Not Running</source>
        <translation>Mirelo Agent 未运行</translation>
    </message>
    <message>
        <source>The Mirelo Agent is not running. Please start the Mirelo Agent, log into Mirelo and retry the upload. Alternatively you can retry the upload using the embedded file uploader.</source>
        <translation>Mirelo Agent 未运行。请启动 Mirelo Agent，登录 Mirelo 后重试上传。您也可以使用内置的文件上传器重试上传。</translation>
    </message>
    <message>
        <source>Retry upload using:</source>
        <translation>重试上传方式：</translation>
    </message>
    <message>
        <source>Mirelo Agent</source>
        <translation>Mirelo Agent</translation>
    </message>
    <message>
        <source>Embedded Uploader</source>
        <translation>内置上传器</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MireloBrowserDialog</name>
    <message>
        <source>Mirelo</source>
        <translation>Mirelo</translation>
    </message>
</context>
<context>
    <name>MireloBrowserWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>Collections</source>
        <translation>合集</translation>
    </message>
    <message>
        <source>Local Files</source>
        <translation>本地文件</translation>
    </message>
    <message>
        <source>Assets</source>
        <translation>资产</translation>
    </message>
    <message>
        <source>Add this collection</source>
        <translation>添加此合集</translation>
    </message>
    <message>
        <source>Page 1/2</source>
        <translation>第 1/2 页</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>上下文菜单</translation>
    </message>
    <message>
        <source>Add Local File</source>
        <translation>添加本地文件</translation>
    </message>
    <message>
        <source>Add files to Mirelo</source>
        <translation>将文件添加到 Mirelo</translation>
    </message>
    <message>
        <source>Clear selected transfer status</source>
        <translation>清除所选的传输状态</translation>
    </message>
    <message>
        <source>Rename Media</source>
        <translation>重命名媒体</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Delete Media From Group</source>
        <translation>从分组中删除媒体</translation>
    </message>
    <message>
        <source>Delete Media</source>
        <translation>删除媒体</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>Page %1/%2</source>
        <translation>第 %1/%2 页</translation>
    </message>
    <message>
        <source>%1 added to %2</source>
        <translation>已将 %1 添加到 %2</translation>
    </message>
    <message>
        <source>Upload Movies</source>
        <translation>上传影片</translation>
    </message>
</context>
<context>
    <name>MireloBulkUploaderCell</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Asset:</source>
        <translation>资产：</translation>
    </message>
    <message>
        <source>Asset Name</source>
        <translation>资产名称</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>文件路径：</translation>
    </message>
    <message>
        <source>Audio Track:</source>
        <translation>音轨：</translation>
    </message>
    <message>
        <source>Collection:</source>
        <translation>合集：</translation>
    </message>
    <message>
        <source>Upload File Codec:</source>
        <translation>上传文件编解码器：</translation>
    </message>
    <message>
        <source>Upload File Storage:</source>
        <translation>上传文件存储：</translation>
    </message>
    <message>
        <source>Upload File Height:</source>
        <translation>上传文件高度：</translation>
    </message>
    <message>
        <source>Frame Storage:</source>
        <translation>帧存储：</translation>
    </message>
    <message>
        <source>Files already on NSG</source>
        <translation>文件已在 NSG 上</translation>
    </message>
    <message>
        <source>Frame File Path:</source>
        <translation>帧文件路径：</translation>
    </message>
    <message>
        <source>Cleanup Files:</source>
        <translation>清理文件：</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>Upload not started</source>
        <translation>上传未开始</translation>
    </message>
    <message>
        <source>Native</source>
        <translation>原生</translation>
    </message>
    <message>
        <source>Leave in place</source>
        <translation>保留原位</translation>
    </message>
    <message>
        <source>Select Destination on NSG</source>
        <translation>选择 NSG 上的目标位置</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>正在下载：%1%</translation>
    </message>
    <message>
        <source>Uploading: %1%</source>
        <translation>正在上传：%1%</translation>
    </message>
</context>
<context>
    <name>MireloBulkUploaderDialog</name>
    <message>
        <source>Upload to Mirelo</source>
        <translation>上传到 Mirelo</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>存储</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Add Movies</source>
        <translation>添加影片</translation>
    </message>
    <message>
        <source>Remove Transfers</source>
        <translation>移除传输</translation>
    </message>
    <message>
        <source>Do you want to remove all transfers not in progress?</source>
        <translation>是否移除所有未在进行中的传输？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Load manifest failed</source>
        <translation>加载清单失败</translation>
    </message>
    <message>
        <source>Could not read %1:
%2</source>
        <translation>无法读取 %1：
%2</translation>
    </message>
    <message>
        <source>%1 is not a valid manifest</source>
        <translation>%1 不是有效的清单</translation>
    </message>
    <message>
        <source>Load manifest</source>
        <translation>加载清单</translation>
    </message>
    <message>
        <source>Loaded %1 task(s) from %2 (%3 skipped).</source>
        <translation>已从 %2 加载 %1 个任务（跳过 %3 个）。</translation>
    </message>
    <message>
        <source>Resolving collection Id, please wait</source>
        <translation>正在解析合集 ID，请稍候</translation>
    </message>
    <message>
        <source>Load mirelo manifest</source>
        <translation>加载 mirelo 清单</translation>
    </message>
    <message>
        <source>mirelo manifest (*.json);;All files (*)</source>
        <translation>mirelo 清单 (*.json);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Export manifest</source>
        <translation>导出清单</translation>
    </message>
    <message>
        <source>No uploads to export.</source>
        <translation>没有可导出的上传。</translation>
    </message>
    <message>
        <source>Export mirelo manifest</source>
        <translation>导出 mirelo 清单</translation>
    </message>
    <message>
        <source>Manifest exists</source>
        <translation>清单已存在</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Append failed</source>
        <translation>追加失败</translation>
    </message>
    <message>
        <source>%1 is not a valid manifest, so it can&apos;t be appended to.
Choose Overwrite instead if you want to replace it.</source>
        <translation>%1 不是有效的清单，因此无法追加。
如果要替换它，请选择“覆盖”。</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Could not open %1:
%2</source>
        <translation>无法打开 %1：
%2</translation>
    </message>
    <message>
        <source>Could not write %1:
%2</source>
        <translation>无法写入 %1：
%2</translation>
    </message>
    <message>
        <source>Appended %1 task(s) to %2 (%3 total).</source>
        <translation>已将 %1 个任务追加到 %2（共 %3 个）。</translation>
    </message>
    <message>
        <source>Wrote %1 task(s) to:
%2</source>
        <translation>已将 %1 个任务写入：
%2</translation>
    </message>
    <message>
        <source>Asset name not specified</source>
        <translation>未指定资产名称</translation>
    </message>
    <message>
        <source>Local filepath not valid</source>
        <translation>本地文件路径无效</translation>
    </message>
    <message>
        <source>Resolving collection…</source>
        <translation>正在解析合集…</translation>
    </message>
    <message>
        <source>NSG not found</source>
        <translation>找不到 NSG</translation>
    </message>
    <message>
        <source>NSG mount point does not exist</source>
        <translation>NSG 挂载点不存在</translation>
    </message>
    <message>
        <source>Destination folder already exists and contains files</source>
        <translation>目标文件夹已存在且包含文件</translation>
    </message>
    <message>
        <source>Destination folder not within NSG</source>
        <translation>目标文件夹不在 NSG 中</translation>
    </message>
    <message>
        <source>Error generating proxy</source>
        <translation>生成代理出错</translation>
    </message>
    <message>
        <source>Waiting to generate proxy</source>
        <translation>正在等待生成代理</translation>
    </message>
    <message>
        <source>Add files to upload queue</source>
        <translation>将文件添加到上传队列</translation>
    </message>
    <message>
        <source>Remove files from upload queue</source>
        <translation>从上传队列中移除文件</translation>
    </message>
    <message>
        <source>Load manifest file</source>
        <translation>加载清单文件</translation>
    </message>
    <message>
        <source>Export queued uploads to manifest file</source>
        <translation>将排队的上传导出到清单文件</translation>
    </message>
    <message>
        <source>Drop  local files here</source>
        <translation>将本地文件拖放到此处</translation>
    </message>
    <message>
        <source>%1 has no &quot;tasks&quot; list.</source>
        <translation>%1 中没有 &quot;tasks&quot; 列表。</translation>
    </message>
    <message>
        <source>%1. Please select a valid collection</source>
        <translation>%1。请选择有效的合集</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. Overwrite it, or append these tasks to it?</source>
        <translation>“%1”已存在。是覆盖它，还是将这些任务追加到其中？</translation>
    </message>
    <message>
        <source>%1 has no &quot;tasks&quot; list to append to.</source>
        <translation>%1 中没有 &quot;tasks&quot; 列表可供追加。</translation>
    </message>
</context>
<context>
    <name>MireloCollectionBrowser</name>
    <message>
        <source>Collections</source>
        <translation>合集</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
</context>
<context>
    <name>MireloDomainDialog</name>
    <message>
        <source>Select Domain</source>
        <translation>选择域</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Connecting to Mirelo domain</source>
        <translation>正在连接到 Mirelo 域</translation>
    </message>
</context>
<context>
    <name>MireloListCell</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>StorageName</source>
        <translation>存储名称</translation>
    </message>
    <message>
        <source>0:00:00 - 0:00:00</source>
        <translation>0:00:00 - 0:00:00</translation>
    </message>
    <message>
        <source>%1 added to %2</source>
        <translation>已将 %1 添加到 %2</translation>
    </message>
</context>
<context>
    <name>MireloListShareCell</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Open Share</source>
        <translation>打开分享</translation>
    </message>
    <message>
        <source>Copy Share Link</source>
        <translation>复制分享链接</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Asset</source>
        <translation>资产</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>合集</translation>
    </message>
    <message>
        <source>Exired</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>Opening Share</source>
        <translation>正在打开分享</translation>
    </message>
    <message>
        <source>Share Link Copied</source>
        <translation>分享链接已复制</translation>
    </message>
    <message>
        <source>The share link has been copied to the clipboard.</source>
        <translation>分享链接已复制到剪贴板。</translation>
    </message>
</context>
<context>
    <name>MireloLogingDialog</name>
    <message>
        <source>Mirelo</source>
        <translation>Mirelo</translation>
    </message>
    <message>
        <source>Base URL:</source>
        <translation>基础 URL：</translation>
    </message>
    <message>
        <source>Base URL</source>
        <translation>基础 URL</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Login Via:</source>
        <translation>登录方式：</translation>
    </message>
    <message>
        <source>Web Authentication</source>
        <translation>Web 身份验证</translation>
    </message>
    <message>
        <source>Username and Password</source>
        <translation>用户名和密码</translation>
    </message>
    <message>
        <source>Open Share</source>
        <translation>打开分享</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Error Message</source>
        <translation>错误消息</translation>
    </message>
    <message>
        <source>Connecting to Mirelo</source>
        <translation>正在连接到 Mirelo</translation>
    </message>
    <message>
        <source>Please login to mirelo via the web browser</source>
        <translation>请通过网页浏览器登录 mirelo</translation>
    </message>
    <message>
        <source>Open Mirelo Share</source>
        <translation>打开 Mirelo 分享</translation>
    </message>
    <message>
        <source>Enter Mirelo Share URL</source>
        <translation>输入 Mirelo 分享 URL</translation>
    </message>
    <message>
        <source>Mirelo Share URL</source>
        <translation>Mirelo 分享 URL</translation>
    </message>
    <message>
        <source>Open Mirelo Share URL</source>
        <translation>打开 Mirelo 分享 URL</translation>
    </message>
    <message>
        <source>Password Required</source>
        <translation>需要密码</translation>
    </message>
    <message>
        <source>Connectiong to Mirelo</source>
        <translation>正在连接到 Mirelo</translation>
    </message>
    <message>
        <source>Mirelo Player</source>
        <translation>Mirelo Player</translation>
    </message>
    <message>
        <source>A connection to an mirelo domain is required for %1 to run. Are you sure you want to quit?</source>
        <translation>%1 需要连接到 mirelo 域才能运行。确定要退出吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>MireloMessageViewerDialog</name>
    <message>
        <source>Mirelo Log Viewer</source>
        <translation>Mirelo 日志查看器</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>键</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Reload Log</source>
        <translation>重新加载日志</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>清除日志</translation>
    </message>
    <message>
        <source>View Response: </source>
        <translation>查看响应： </translation>
    </message>
    <message>
        <source>Plain Text</source>
        <translation>纯文本</translation>
    </message>
    <message>
        <source>Hierarchically</source>
        <translation>分层</translation>
    </message>
    <message>
        <source>Clear Mirelo Log</source>
        <translation>清除 Mirelo 日志</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Mirelo log?</source>
        <translation>确定要清除 Mirelo 日志吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Mirelo Log File</source>
        <translation>Mirelo 日志文件</translation>
    </message>
    <message>
        <source>Error reading Mirelo log file.</source>
        <translation>读取 Mirelo 日志文件出错。</translation>
    </message>
    <message>
        <source>There was an error parsing the Mirelo log file.</source>
        <translation>解析 Mirelo 日志文件时出错。</translation>
    </message>
</context>
<context>
    <name>MireloMountPointDialog</name>
    <message>
        <source>Local Mount Point</source>
        <translation>本地挂载点</translation>
    </message>
    <message>
        <source>%1 is currently mounted to</source>
        <translation>%1 当前挂载到</translation>
    </message>
    <message>
        <source>filePath</source>
        <translation>文件路径</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Select Mount Point</source>
        <translation>选择挂载点</translation>
    </message>
    <message>
        <source>The local mount point was successfully changed</source>
        <translation>本地挂载点已成功更改</translation>
    </message>
    <message>
        <source>The local mount point was successfully restored to its default setting</source>
        <translation>本地挂载点已成功恢复为默认设置</translation>
    </message>
    <message>
        <source>NSG Mount Point Error</source>
        <translation>NSG 挂载点错误</translation>
    </message>
    <message>
        <source>NSG mount point folder does not exist</source>
        <translation>NSG 挂载点文件夹不存在</translation>
    </message>
    <message>
        <source>%1 is currently mounted to:</source>
        <translation>%1 当前挂载到：</translation>
    </message>
    <message>
        <source>Local Mount Point For %1</source>
        <translation>%1 的本地挂载点</translation>
    </message>
</context>
<context>
    <name>MireloNotificationCell</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>made a comment on</source>
        <translation>评论了</translation>
    </message>
    <message>
        <source>marked a comment as done on</source>
        <translation>将评论标记为已完成：</translation>
    </message>
    <message>
        <source>approved</source>
        <translation>通过了</translation>
    </message>
    <message>
        <source>rejected</source>
        <translation>驳回了</translation>
    </message>
    <message>
        <source>requested review of</source>
        <translation>请求审阅</translation>
    </message>
    <message>
        <source>job finished</source>
        <translation>作业已完成</translation>
    </message>
    <message>
        <source>job failed</source>
        <translation>作业失败</translation>
    </message>
    <message>
        <source>created a new version of</source>
        <translation>创建了新版本：</translation>
    </message>
    <message>
        <source>deleted a version of</source>
        <translation>删除了版本：</translation>
    </message>
    <message>
        <source>promoted a version of</source>
        <translation>提升了版本：</translation>
    </message>
    <message>
        <source>added new asset to</source>
        <translation>添加了新资产到</translation>
    </message>
    <message>
        <source>Someone</source>
        <translation>某人</translation>
    </message>
    <message>
        <source>Just now</source>
        <translation>刚刚</translation>
    </message>
    <message>
        <source>%1 weeks ago</source>
        <translation>%1 周前</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>%1 天前</translation>
    </message>
    <message>
        <source>%1 hours ago</source>
        <translation>%1 小时前</translation>
    </message>
    <message>
        <source>%1 minutes ago</source>
        <translation>%1 分钟前</translation>
    </message>
    <message>
        <source>%1 seconds ago</source>
        <translation>%1 秒前</translation>
    </message>
</context>
<context>
    <name>MireloNotificationDateCell</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
</context>
<context>
    <name>MireloNotificationsDialog</name>
    <message>
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
</context>
<context>
    <name>MireloPreferencesDialog</name>
    <message>
        <source>Mirelo Preferences</source>
        <translation>Mirelo 首选项</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Base URL:</source>
        <translation>基础 URL：</translation>
    </message>
    <message>
        <source>Base URL</source>
        <translation>基础 URL</translation>
    </message>
    <message>
        <source>FileType:</source>
        <translation>文件类型：</translation>
    </message>
    <message>
        <source>Original File</source>
        <translation>原始文件</translation>
    </message>
    <message>
        <source>Web Proxy</source>
        <translation>Web 代理</translation>
    </message>
    <message>
        <source>Preferred NSG for original files:</source>
        <translation>原始文件的首选 NSG：</translation>
    </message>
    <message>
        <source>Mount Point</source>
        <translation>挂载点</translation>
    </message>
    <message>
        <source>Items Per Page:</source>
        <translation>每页项目数：</translation>
    </message>
    <message>
        <source>Search Scope:</source>
        <translation>搜索范围：</translation>
    </message>
    <message>
        <source>All of Mirelo</source>
        <translation>整个 Mirelo</translation>
    </message>
    <message>
        <source>Current Collection</source>
        <translation>当前合集</translation>
    </message>
    <message>
        <source>Preferred File Uploader:</source>
        <translation>首选文件上传器：</translation>
    </message>
    <message>
        <source>Mirelo Agent</source>
        <translation>Mirelo Agent</translation>
    </message>
    <message>
        <source>Embedded Uploader</source>
        <translation>内置上传器</translation>
    </message>
    <message>
        <source>Preferred Mirelo browser UI:</source>
        <translation>首选 Mirelo 浏览器界面：</translation>
    </message>
    <message>
        <source>Show Mirelo browser in sidebar</source>
        <translation>在侧边栏中显示 Mirelo 浏览器</translation>
    </message>
    <message>
        <source>Show Mirelo browser in separate window</source>
        <translation>在单独窗口中显示 Mirelo 浏览器</translation>
    </message>
    <message>
        <source>Download Location:</source>
        <translation>下载位置：</translation>
    </message>
    <message>
        <source>/somewhere</source>
        <translation>/somewhere</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Enable Logging:</source>
        <translation>启用日志：</translation>
    </message>
    <message>
        <source>Auto Delete Downloaded Files:</source>
        <translation>自动删除已下载的文件：</translation>
    </message>
    <message>
        <source>Show all file types:</source>
        <translation>显示所有文件类型：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Not Set</source>
        <translation>未设置</translation>
    </message>
    <message>
        <source>You must be connected to your instance of Mirelo to set this preference.</source>
        <translation>您必须连接到您的 Mirelo 实例才能设置此首选项。</translation>
    </message>
    <message>
        <source>Connection to Mirelo required</source>
        <translation>需要连接到 Mirelo</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>选择目录</translation>
    </message>
</context>
<context>
    <name>MireloPublishNotesCell</name>
    <message>
        <source>Publish</source>
        <translation>发布</translation>
    </message>
    <message>
        <source>No Notes</source>
        <translation>无备注</translation>
    </message>
    <message>
        <source>Frame: %1</source>
        <translation>帧：%1</translation>
    </message>
    <message>
        <source>Time: %1s</source>
        <translation>时间：%1s</translation>
    </message>
</context>
<context>
    <name>MireloPublishNotesDialog</name>
    <message>
        <source>Publish</source>
        <translation>发布</translation>
    </message>
    <message>
        <source>Change keyframe storage</source>
        <translation>更改关键帧存储</translation>
    </message>
    <message>
        <source>Frame Storage</source>
        <translation>帧存储</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>上下文菜单</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Publish notes identity</source>
        <translation>发布备注的身份</translation>
    </message>
    <message>
        <source>Your notes will be published as the following user within Mirelo</source>
        <translation>您的备注将以以下用户身份发布到 Mirelo</translation>
    </message>
    <message>
        <source>Identity required</source>
        <translation>需要身份</translation>
    </message>
    <message>
        <source>Identify yourself to publish notes</source>
        <translation>请表明身份以发布备注</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>电子邮件地址</translation>
    </message>
    <message>
        <source>Invalid Email Address</source>
        <translation>无效的电子邮件地址</translation>
    </message>
    <message>
        <source>Please use a valid email address</source>
        <translation>请使用有效的电子邮件地址</translation>
    </message>
    <message>
        <source>Storage Id Error!!</source>
        <translation>存储 ID 错误！！</translation>
    </message>
    <message>
        <source>Storage Id not set yet, please try again in a moment.</source>
        <translation>存储 ID 尚未设置，请稍后再试。</translation>
    </message>
    <message>
        <source>Delete Checked Items?</source>
        <translation>删除选中的项目？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete checked items.</source>
        <translation>确定要删除选中的项目吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>MireloPublishNotesNameCell</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>MovieInspectorDialog</name>
    <message>
        <source>Media Information</source>
        <translation>媒体信息</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Target Fps</source>
        <translation>目标帧速率</translation>
    </message>
    <message>
        <source>Playing Fps</source>
        <translation>播放帧速率</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>已加密</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
</context>
<context>
    <name>NoteColourWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>NoteTextEdit</name>
    <message>
        <source>Add comment here...</source>
        <translation>在此添加评论...</translation>
    </message>
    <message>
        <source>New comments are disabled...</source>
        <translation>新评论已禁用...</translation>
    </message>
    <message>
        <source>A frame note is currently being edited.</source>
        <translation>正在编辑一条帧备注。</translation>
    </message>
    <message>
        <source>Do you want to save this note before editing the new note?</source>
        <translation>编辑新备注前是否保存此备注？</translation>
    </message>
</context>
<context>
    <name>NotesWindow</name>
    <message>
        <source>Comments</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>按日期排序</translation>
    </message>
    <message>
        <source>Sort by frame time</source>
        <translation>按帧时间排序</translation>
    </message>
    <message>
        <source>Comments Disabled</source>
        <translation>评论已禁用</translation>
    </message>
    <message>
        <source>Add comment here...</source>
        <translation>在此添加评论...</translation>
    </message>
    <message>
        <source>Post as an internal comment. Visible to logged in users only.</source>
        <translation>作为内部评论发布。仅对已登录的用户可见。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>OcioController</name>
    <message>
        <source>LUT not applied: %1: %2</source>
        <translation>未应用 LUT：%1：%2</translation>
    </message>
    <message>
        <source>OCIO config not applied: %1: %2</source>
        <translation>未应用 OCIO 配置：%1：%2</translation>
    </message>
</context>
<context>
    <name>OrvanLablelWithButton</name>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>OrvaneBrowserDialog</name>
    <message>
        <source>Browse orvane</source>
        <translation>浏览 orvane</translation>
    </message>
</context>
<context>
    <name>OrvaneDialog</name>
    <message>
        <source>orvane</source>
        <translation>orvane</translation>
    </message>
    <message>
        <source>Hostname:</source>
        <translation>主机名：</translation>
    </message>
    <message>
        <source>https://studio.orvane.example</source>
        <translation>https://studio.orvane.example</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Components:</source>
        <translation>组件：</translation>
    </message>
    <message>
        <source>playable component</source>
        <translation>可播放组件</translation>
    </message>
    <message>
        <source>web review components </source>
        <translation>Web 审阅组件 </translation>
    </message>
    <message>
        <source>custom components</source>
        <translation>自定义组件</translation>
    </message>
    <message>
        <source>original files</source>
        <translation>原始文件</translation>
    </message>
    <message>
        <source>custom orvane component</source>
        <translation>自定义 orvane 组件</translation>
    </message>
    <message>
        <source>Entities Per Page:</source>
        <translation>每页实体数：</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>150</source>
        <translation>150</translation>
    </message>
    <message>
        <source>200</source>
        <translation>200</translation>
    </message>
    <message>
        <source>250</source>
        <translation>250</translation>
    </message>
    <message>
        <source>All Results</source>
        <translation>所有结果</translation>
    </message>
    <message>
        <source>Note Style:</source>
        <translation>备注样式：</translation>
    </message>
    <message>
        <source>Export a note per movie</source>
        <translation>每个影片导出一条备注</translation>
    </message>
    <message>
        <source>Export a note per frame</source>
        <translation>每帧导出一条备注</translation>
    </message>
    <message>
        <source>Enable Logging:</source>
        <translation>启用日志：</translation>
    </message>
    <message>
        <source>Show All Versions:</source>
        <translation>显示所有版本：</translation>
    </message>
    <message>
        <source>Hi-res Web Review Media:</source>
        <translation>高分辨率 Web 审阅媒体：</translation>
    </message>
    <message>
        <source>Do Not Refresh Web Hosted Urls</source>
        <translation>不刷新 Web 托管的 URL</translation>
    </message>
    <message>
        <source>Reviews and Playlist Updates</source>
        <translation>审阅和播放列表更新</translation>
    </message>
    <message>
        <source>Add versions only</source>
        <translation>仅添加版本</translation>
    </message>
    <message>
        <source>Add and remove versions</source>
        <translation>添加和移除版本</translation>
    </message>
    <message>
        <source>Auto Delete Downloaded Files:</source>
        <translation>自动删除已下载的文件：</translation>
    </message>
    <message>
        <source>Encrypt Downloaded Files:</source>
        <translation>加密已下载的文件：</translation>
    </message>
    <message>
        <source>Watermark Encrypted Files:</source>
        <translation>为加密文件添加水印：</translation>
    </message>
    <message>
        <source>Watermark Message:</source>
        <translation>水印消息：</translation>
    </message>
    <message>
        <source>Watermark Message</source>
        <translation>水印消息</translation>
    </message>
</context>
<context>
    <name>OrvaneDoubleClickImageLabel</name>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>OrvaneEditNoteDialog</name>
    <message>
        <source>Edit Note</source>
        <translation>编辑备注</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>OrvaneList</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Sort by status</source>
        <translation>按状态排序</translation>
    </message>
    <message>
        <source>Sort by name</source>
        <translation>按名称排序</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>按日期排序</translation>
    </message>
    <message>
        <source>Search Name...</source>
        <translation>搜索名称...</translation>
    </message>
    <message>
        <source>Page 1/1</source>
        <translation>第 1/1 页</translation>
    </message>
    <message>
        <source>Show All Versions</source>
        <translation>显示所有版本</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Active Projects</source>
        <translation>活动项目</translation>
    </message>
    <message>
        <source>All Projects</source>
        <translation>所有项目</translation>
    </message>
    <message>
        <source>Show Active</source>
        <translation>显示活动</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>显示全部</translation>
    </message>
    <message>
        <source>Show Open</source>
        <translation>显示打开的</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>Search by name</source>
        <translation>按名称搜索</translation>
    </message>
    <message>
        <source>Search by status</source>
        <translation>按状态搜索</translation>
    </message>
    <message>
        <source>Custom Status</source>
        <translation>自定义状态</translation>
    </message>
    <message>
        <source>Search Status...</source>
        <translation>搜索状态...</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellList</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellProject</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellReview</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellVersion</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>所有者</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
    <message>
        <source>Someone</source>
        <translation>某人</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellVersionPlayList</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Lists</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation>审阅</translation>
    </message>
</context>
<context>
    <name>OrvaneLoginDialog</name>
    <message>
        <source>orvane sign in</source>
        <translation>orvane 登录</translation>
    </message>
    <message>
        <source>Site name or custom domain URL</source>
        <translation>站点名称或自定义域 URL</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Your site&apos;s web address on orvane&apos;s hosted sites (such as https://studio.orvane.example), or your custom domain URL.</source>
        <translation>您在 orvane 托管站点上的站点网址（例如 https://studio.orvane.example），或您的自定义域 URL。</translation>
    </message>
    <message>
        <source>Logging Into orvane</source>
        <translation>正在登录 orvane</translation>
    </message>
    <message>
        <source>%1 is not an encrypted (https) address: your orvane API key would travel unencrypted. Sign in anyway?</source>
        <translation>%1 不是加密（https）地址：您的 orvane API 密钥将以未加密方式传输。仍要登录吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Validating with orvane</source>
        <translation>正在通过 orvane 验证</translation>
    </message>
    <message>
        <source>Error connecting to the orvane server.</source>
        <translation>连接 orvane 服务器出错。</translation>
    </message>
    <message>
        <source>The server URL provided is not a valid orvane server.</source>
        <translation>提供的服务器 URL 不是有效的 orvane 服务器。</translation>
    </message>
</context>
<context>
    <name>OrvanePublishDialog</name>
    <message>
        <source>Export Notes And Annotations to orvane</source>
        <translation>将备注和标注导出到 orvane</translation>
    </message>
    <message>
        <source>Export a note per movie</source>
        <translation>每个影片导出一条备注</translation>
    </message>
    <message>
        <source>Export a note per frame</source>
        <translation>每帧导出一条备注</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Publish To orvane Error</source>
        <translation>发布到 orvane 出错</translation>
    </message>
    <message>
        <source>Waiting for user userId.</source>
        <translation>正在等待用户 userId。</translation>
    </message>
    <message>
        <source>There are no notes or annotations to publish back to orvane.</source>
        <translation>没有可发布回 orvane 的备注或标注。</translation>
    </message>
    <message>
        <source>Exporting Notes To orvane</source>
        <translation>正在将备注导出到 orvane</translation>
    </message>
    <message>
        <source>Change Note Export Style</source>
        <translation>更改备注导出样式</translation>
    </message>
    <message>
        <source>You have modified some of the notes. If you change the note export style these modifications will be lost. Do you want to continue?</source>
        <translation>您已修改了部分备注。如果更改备注导出样式，这些修改将会丢失。是否继续？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Publish To orvane Successful</source>
        <translation>发布到 orvane 成功</translation>
    </message>
    <message>
        <source>All your notes and annotations have been published to orvane.</source>
        <translation>您的所有备注和标注都已发布到 orvane。</translation>
    </message>
    <message>
        <source>There was a problem publishing your notes and annotations to orvane.</source>
        <translation>将备注和标注发布到 orvane 时出现问题。</translation>
    </message>
</context>
<context>
    <name>OrvanePublishViewCellNote</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Frame %d</source>
        <translation>第 %d 帧</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Edit note</source>
        <translation>编辑备注</translation>
    </message>
    <message>
        <source>Remove frames</source>
        <translation>移除帧</translation>
    </message>
    <message>
        <source>Remove frame</source>
        <translation>移除帧</translation>
    </message>
    <message>
        <source>Remove note and frames</source>
        <translation>移除备注和帧</translation>
    </message>
    <message>
        <source>Remove note and frame</source>
        <translation>移除备注和帧</translation>
    </message>
    <message>
        <source>Undo modified note</source>
        <translation>撤销修改的备注</translation>
    </message>
    <message>
        <source>Frame: %1</source>
        <translation>帧：%1</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>OrvanePublishViewCellVersion</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>正在更新</translation>
    </message>
    <message>
        <source>Change Status Error</source>
        <translation>更改状态出错</translation>
    </message>
    <message>
        <source>Setting up projects, please try again in a moment</source>
        <translation>正在设置项目，请稍后再试</translation>
    </message>
</context>
<context>
    <name>OrvaneVersionView</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
    <message>
        <source>Created on</source>
        <translation>创建于</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>创建者</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Created by Someone</source>
        <translation>创建者：某人</translation>
    </message>
    <message>
        <source>Created on %1</source>
        <translation>创建于 %1</translation>
    </message>
    <message>
        <source>Created by %1</source>
        <translation>创建者：%1</translation>
    </message>
    <message>
        <source>Status %1</source>
        <translation>状态 %1</translation>
    </message>
</context>
<context>
    <name>OrvaneVersionViewCellNote</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>No Notes</source>
        <translation>无备注</translation>
    </message>
</context>
<context>
    <name>OrvaneVersionViewCellUser</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
</context>
<context>
    <name>OutputDeviceDialog</name>
    <message>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>4:4:4 SDI video output</source>
        <translation>4:4:4 SDI 视频输出</translation>
    </message>
    <message>
        <source>Show annotations during playback</source>
        <translation>播放时显示标注</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>输出设备</translation>
    </message>
    <message>
        <source>Full Range</source>
        <translation>全范围</translation>
    </message>
    <message>
        <source>Legal Range</source>
        <translation>合法范围</translation>
    </message>
    <message>
        <source>Output Device only</source>
        <translation>仅输出设备</translation>
    </message>
    <message>
        <source>Output Device and Desktop</source>
        <translation>输出设备和桌面</translation>
    </message>
    <message>
        <source>Desktop only</source>
        <translation>仅桌面</translation>
    </message>
    <message>
        <source>Desktop only synced with Output Device</source>
        <translation>仅桌面（与输出设备同步）</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Display mode</source>
        <translation>显示模式</translation>
    </message>
    <message>
        <source>Pixel type</source>
        <translation>像素类型</translation>
    </message>
    <message>
        <source>Video levels</source>
        <translation>视频电平</translation>
    </message>
    <message>
        <source>Audio output</source>
        <translation>音频输出</translation>
    </message>
    <message>
        <source>Overlay scale</source>
        <translation>叠加层缩放</translation>
    </message>
    <message>
        <source>Annotation brightness</source>
        <translation>标注亮度</translation>
    </message>
</context>
<context>
    <name>PlayListDialog</name>
    <message>
        <source>Playlist</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Manage Media</source>
        <translation>管理媒体</translation>
    </message>
    <message>
        <source>File Transfers</source>
        <translation>文件传输</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>缩略图</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Upload To Server</source>
        <translation>上传到服务器</translation>
    </message>
    <message>
        <source>Add From Server</source>
        <translation>从服务器添加</translation>
    </message>
</context>
<context>
    <name>PlayListItem</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Upload to mirelo</source>
        <translation>上传到 mirelo</translation>
    </message>
    <message>
        <source>Password Required</source>
        <translation>需要密码</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>正在下载：%1%</translation>
    </message>
    <message>
        <source>Uploading: %1%</source>
        <translation>正在上传：%1%</translation>
    </message>
    <message>
        <source>Add files to Mirelo</source>
        <translation>将文件添加到 Mirelo</translation>
    </message>
    <message>
        <source>The selected file could not be added to Mirelo</source>
        <translation>无法将所选文件添加到 Mirelo</translation>
    </message>
</context>
<context>
    <name>PlayListItemStatus</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Unviewed</source>
        <translation>未查看</translation>
    </message>
    <message>
        <source>Viewed</source>
        <translation>已查看</translation>
    </message>
    <message>
        <source>Viewing</source>
        <translation>正在查看</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>Unlocated</source>
        <translation>未定位</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>正在上传</translation>
    </message>
</context>
<context>
    <name>PlaylistComboBox</name>
    <message>
        <source>Downloading: %1%</source>
        <translation>正在下载：%1%</translation>
    </message>
</context>
<context>
    <name>PlaylistController</name>
    <message>
        <source>Media Removed From Session</source>
        <translation>媒体已从会话中移除</translation>
    </message>
    <message>
        <source>No transfer URL needed a refresh</source>
        <translation>没有需要刷新的传输 URL</translation>
    </message>
    <message numerus="yes">
        <source>Refresh requested: %n request(s) sent, the URLs are renewed as the services answer</source>
        <translation>
            <numerusform>已请求刷新：已发送 %n 个请求，服务响应后 URL 将会更新</numerusform>
        </translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original orvane review</source>
        <translation>该媒体已从此会话中移除，因为它已从其原始 orvane 审阅中移除</translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original orvane list</source>
        <translation>该媒体已从此会话中移除，因为它已从其原始 orvane 列表中移除</translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original Flow playlist</source>
        <translation>该媒体已从此会话中移除，因为它已从其原始 Flow 播放列表中移除</translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original Mirelo collection</source>
        <translation>该媒体已从此会话中移除，因为它已从其原始 Mirelo 合集中移除</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Adding the folder &apos;%1&apos;: folders read: %2, files found: %3, added: %4</source>
        <translation>正在添加文件夹“%1”：已读取文件夹：%2，找到文件：%3，已添加：%4</translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>首选项</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Make new media active</source>
        <translation>使新媒体成为当前媒体</translation>
    </message>
    <message>
        <source>Update playlist thumbnail frames</source>
        <translation>更新播放列表缩略图帧</translation>
    </message>
    <message>
        <source>Show confirmation on shutdown</source>
        <translation>关闭时显示确认</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Playlist search options</source>
        <translation>播放列表搜索选项</translation>
    </message>
    <message>
        <source>Multi search</source>
        <translation>多重搜索</translation>
    </message>
    <message>
        <source>Standard search</source>
        <translation>标准搜索</translation>
    </message>
    <message>
        <source>Use native colour and file picker</source>
        <translation>使用系统原生的颜色和文件选择器</translation>
    </message>
    <message>
        <source>Read timecode from file</source>
        <translation>从文件读取时间码</translation>
    </message>
    <message>
        <source>Preferred comments UI</source>
        <translation>首选评论界面</translation>
    </message>
    <message>
        <source>Show comments in sidebar</source>
        <translation>在侧边栏中显示评论</translation>
    </message>
    <message>
        <source>Show comments in separate Window</source>
        <translation>在单独窗口中显示评论</translation>
    </message>
    <message>
        <source>First frame count</source>
        <translation>起始帧编号</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>On screen message time</source>
        <translation>屏幕消息显示时间</translation>
    </message>
    <message>
        <source>Do not show messages</source>
        <translation>不显示消息</translation>
    </message>
    <message>
        <source>2 seconds</source>
        <translation>2 秒</translation>
    </message>
    <message>
        <source>3 seconds</source>
        <translation>3 秒</translation>
    </message>
    <message>
        <source>4 seconds</source>
        <translation>4 秒</translation>
    </message>
    <message>
        <source>5 seconds</source>
        <translation>5 秒</translation>
    </message>
    <message>
        <source>6 seconds</source>
        <translation>6 秒</translation>
    </message>
    <message>
        <source>Adding numbered frames to playlist</source>
        <translation>向播放列表添加编号帧时</translation>
    </message>
    <message>
        <source>Always add as a sequence</source>
        <translation>始终作为序列添加</translation>
    </message>
    <message>
        <source>Always add as separate playlist items</source>
        <translation>始终作为单独的播放列表项目添加</translation>
    </message>
    <message>
        <source>Line render style</source>
        <translation>线条渲染样式</translation>
    </message>
    <message>
        <source>Variable width dependent on pen pressure</source>
        <translation>随笔压变化的可变宽度</translation>
    </message>
    <message>
        <source>Fixed width</source>
        <translation>固定宽度</translation>
    </message>
    <message>
        <source>Pen pressure modifier</source>
        <translation>笔压调节</translation>
    </message>
    <message>
        <source>Playlist thumbnail frame</source>
        <translation>播放列表缩略图帧</translation>
    </message>
    <message>
        <source>Adding subfolder depth</source>
        <translation>添加子文件夹的深度</translation>
    </message>
    <message>
        <source>Connect in China</source>
        <translation>在中国连接</translation>
    </message>
    <message>
        <source>Show Korvala login on startup</source>
        <translation>启动时显示 Korvala 登录</translation>
    </message>
    <message>
        <source>Playback and Graphics</source>
        <translation>播放和图形</translation>
    </message>
    <message>
        <source>Disable High DPI</source>
        <translation>禁用高 DPI</translation>
    </message>
    <message>
        <source>Add and show drawings while playing</source>
        <translation>播放时添加并显示绘图</translation>
    </message>
    <message>
        <source>Show FPS</source>
        <translation>显示帧速率</translation>
    </message>
    <message>
        <source>Enable VSync</source>
        <translation>启用垂直同步</translation>
    </message>
    <message>
        <source>Image Sequence Speed</source>
        <translation>图像序列速度</translation>
    </message>
    <message>
        <source>FPS (Changes apply to new files)</source>
        <translation>帧速率（更改应用于新文件）</translation>
    </message>
    <message>
        <source>Render Checkerboard </source>
        <translation>渲染棋盘格 </translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>小</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>大</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>特大</translation>
    </message>
    <message>
        <source>Default File Sequence Handles</source>
        <translation>默认文件序列余量帧</translation>
    </message>
    <message>
        <source>In:</source>
        <translation>入点余量：</translation>
    </message>
    <message>
        <source>Out:</source>
        <translation>出点余量：</translation>
    </message>
    <message>
        <source>Default EXR colour space</source>
        <translation>默认 EXR 色彩空间</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>线性</translation>
    </message>
    <message>
        <source>Image filter</source>
        <translation>图像插值</translation>
    </message>
    <message>
        <source>Colour buffer precision</source>
        <translation>色彩缓冲精度</translation>
    </message>
    <message>
        <source>8-bit</source>
        <translation>8 位</translation>
    </message>
    <message>
        <source>16-bit floating point</source>
        <translation>16 位浮点</translation>
    </message>
    <message>
        <source>32-bit floating point</source>
        <translation>32 位浮点</translation>
    </message>
    <message>
        <source>Software YUV to RGB conversion</source>
        <translation>软件 YUV 到 RGB 转换</translation>
    </message>
    <message>
        <source>Prevent screensaver and sleep mode</source>
        <translation>阻止屏幕保护程序和睡眠模式</translation>
    </message>
    <message>
        <source>Use AVFoundation</source>
        <translation>使用 AVFoundation</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>从不</translation>
    </message>
    <message>
        <source>ProRes files only</source>
        <translation>仅 ProRes 文件</translation>
    </message>
    <message>
        <source>Any compatible video file</source>
        <translation>任何兼容的视频文件</translation>
    </message>
    <message>
        <source>Caches and Threads</source>
        <translation>缓存和线程</translation>
    </message>
    <message>
        <source>Frame Playback Cache</source>
        <translation>帧播放缓存</translation>
    </message>
    <message>
        <source>100 MB</source>
        <translation>100 MB</translation>
    </message>
    <message>
        <source>Video Playback Cache</source>
        <translation>视频播放缓存</translation>
    </message>
    <message>
        <source>OTIO Playback Cache</source>
        <translation>OTIO 播放缓存</translation>
    </message>
    <message>
        <source>100MB</source>
        <translation>100MB</translation>
    </message>
    <message>
        <source>Read Behind Frames</source>
        <translation>后向读取帧数</translation>
    </message>
    <message>
        <source>Frame Playback Thread Usage</source>
        <translation>帧播放线程使用量</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Video Playback Thread Usage</source>
        <translation>视频播放线程使用量</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>时间线</translation>
    </message>
    <message>
        <source>Visual Timeline</source>
        <translation>可视时间线</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>样式</translation>
    </message>
    <message>
        <source>Minimal</source>
        <translation>简洁</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>完整</translation>
    </message>
    <message>
        <source>Show in fullscreen</source>
        <translation>在全屏中显示</translation>
    </message>
    <message>
        <source>Scroll to current frame</source>
        <translation>滚动到当前帧</translation>
    </message>
    <message>
        <source>Show thumbnails</source>
        <translation>显示缩略图</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>缩略图大小</translation>
    </message>
    <message>
        <source>Minimal Timeline</source>
        <translation>简洁时间线</translation>
    </message>
    <message>
        <source>Fullscreen Timeline</source>
        <translation>全屏时间线</translation>
    </message>
    <message>
        <source> Controls display time</source>
        <translation> 控件显示时间</translation>
    </message>
    <message>
        <source>1 Second</source>
        <translation>1 秒</translation>
    </message>
    <message>
        <source>2 Seconds</source>
        <translation>2 秒</translation>
    </message>
    <message>
        <source>3 Seconds</source>
        <translation>3 秒</translation>
    </message>
    <message>
        <source>4 Seconds</source>
        <translation>4 秒</translation>
    </message>
    <message>
        <source>5 Seconds</source>
        <translation>5 秒</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Enable scrub preview frames</source>
        <translation>启用拖动预览帧</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>测试连接</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>网站</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Sync Server</source>
        <translation>同步服务器</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>代理</translation>
    </message>
    <message>
        <source>Connect via a proxy</source>
        <translation>通过代理连接</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Proxy authentication, leave blank if not required.</source>
        <translation>代理身份验证，如不需要请留空。</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>Alternate Sync Server</source>
        <translation>备用同步服务器</translation>
    </message>
    <message>
        <source>Server Url:</source>
        <translation>服务器 URL：</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>协议：</translation>
    </message>
    <message>
        <source>wss</source>
        <translation>wss</translation>
    </message>
    <message>
        <source>ws</source>
        <translation>ws</translation>
    </message>
    <message>
        <source>Alternate Web Server</source>
        <translation>备用 Web 服务器</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save Frame</source>
        <translation>保存帧</translation>
    </message>
    <message>
        <source>Frame Format</source>
        <translation>帧格式</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>JPG</source>
        <translation>JPG</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>缩放</translation>
    </message>
    <message>
        <source>Frame Location</source>
        <translation>帧保存位置</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Save With Tracing If Enabled</source>
        <translation>启用描摹时一并保存</translation>
    </message>
    <message>
        <source>Folder Name Date Format</source>
        <translation>文件夹名称日期格式</translation>
    </message>
    <message>
        <source>DD-MM-YYYY</source>
        <translation>DD-MM-YYYY</translation>
    </message>
    <message>
        <source>MM-DD-YYYY</source>
        <translation>MM-DD-YYYY</translation>
    </message>
    <message>
        <source>YYYY-MM-DD</source>
        <translation>YYYY-MM-DD</translation>
    </message>
    <message>
        <source>Autosave</source>
        <translation>自动保存</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>File Retention</source>
        <translation>文件保留</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Incremental</source>
        <translation>递增</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>间隔</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Files Location</source>
        <translation>文件位置</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Include timecode in PDF</source>
        <translation>在 PDF 中包含时间码</translation>
    </message>
    <message>
        <source>Include feet in PDF</source>
        <translation>在 PDF 中包含英尺</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Audio Waveform Image</source>
        <translation>音频波形图像</translation>
    </message>
    <message>
        <source>Combine Channels</source>
        <translation>合并声道</translation>
    </message>
    <message>
        <source>Separate Channels</source>
        <translation>分离声道</translation>
    </message>
    <message>
        <source>Audio Device</source>
        <translation>音频设备</translation>
    </message>
    <message>
        <source>Image Sequences</source>
        <translation>图像序列</translation>
    </message>
    <message>
        <source>No audio</source>
        <translation>无音频</translation>
    </message>
    <message>
        <source>Do not use an audio file with image sequences.</source>
        <translation>图像序列不使用音频文件。</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>基本名称</translation>
    </message>
    <message>
        <source>Search for an audio file with the same base name as the image sequence.</source>
        <translation>搜索与图像序列基本名称相同的音频文件。</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>Specify the name of an audio file. The file name is relative to the location of the image sequence.</source>
        <translation>指定音频文件的名称。文件名相对于图像序列所在的位置。</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>Use the first audio file found in the specified directory. The directory is relative to the location of the image sequence.</source>
        <translation>使用在指定目录中找到的第一个音频文件。该目录相对于图像序列所在的位置。</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Filter Keyboard Shortcuts</source>
        <translation>筛选快捷键</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>调试</translation>
    </message>
    <message>
        <source>Render PDFs using Qt</source>
        <translation>使用 Qt 渲染 PDF</translation>
    </message>
    <message>
        <source>Encode PDFs using WebEngine</source>
        <translation>使用 WebEngine 编码 PDF</translation>
    </message>
    <message>
        <source>Use curl for all transfers</source>
        <translation>所有传输都使用 curl</translation>
    </message>
    <message>
        <source>Disable multipart upload</source>
        <translation>禁用分段上传</translation>
    </message>
    <message>
        <source>Disable multipart download</source>
        <translation>禁用分段下载</translation>
    </message>
    <message>
        <source>Disable random access cipher</source>
        <translation>禁用随机访问加密</translation>
    </message>
    <message>
        <source>Disable saveframe</source>
        <translation>禁用保存帧</translation>
    </message>
    <message>
        <source>Disable blackmagic</source>
        <translation>禁用 Blackmagic</translation>
    </message>
    <message>
        <source>Exclude windows from screen capture</source>
        <translation>从屏幕捕获中排除窗口</translation>
    </message>
    <message>
        <source>Show Mirelo error codes</source>
        <translation>显示 Mirelo 错误代码</translation>
    </message>
    <message>
        <source>Show Mirelo Log</source>
        <translation>显示 Mirelo 日志</translation>
    </message>
    <message>
        <source>File Transfers</source>
        <translation>文件传输</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Download location</source>
        <translation>下载位置</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>最近邻</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>线性</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>选择目录</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>通过</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分钟</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>恢复默认值</translation>
    </message>
    <message>
        <source>Are you sure you want to restore the default keyboard shortcuts.</source>
        <translation>确定要恢复默认快捷键吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Unsaved Settings</source>
        <translation>未保存的设置</translation>
    </message>
    <message>
        <source>You have some unsaved transfer settings. If you continue these unsaved settings will be lost.

Are you sure you want to continue?</source>
        <translation>您有一些未保存的传输设置。如果继续，这些未保存的设置将会丢失。

确定要继续吗？</translation>
    </message>
    <message>
        <source>Delete File Transfer Accounts</source>
        <translation>删除文件传输账户</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected file transfer accounts</source>
        <translation>确定要删除所选的文件传输账户吗？</translation>
    </message>
    <message>
        <source>Unable to delete file transfer accounts</source>
        <translation>无法删除文件传输账户</translation>
    </message>
    <message>
        <source>Some of the selected accounts could not be deleted as they have set to read only by your admin</source>
        <translation>部分所选账户已被管理员设为只读，无法删除</translation>
    </message>
</context>
<context>
    <name>ProgramModule</name>
    <message>
        <source>%1: no such file</source>
        <translation>%1：没有此文件</translation>
    </message>
    <message>
        <source>%1: made by another build of the program</source>
        <translation>%1：由本程序的另一个版本构建</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>PDF Export</source>
        <translation>PDF 导出</translation>
    </message>
    <message>
        <source>Could not write the PDF file &apos;%1&apos;.</source>
        <translation>无法写入 PDF 文件“%1”。</translation>
    </message>
    <message>
        <source>These files given to the program could not be opened:
</source>
        <translation>无法打开传给程序的以下文件：
</translation>
    </message>
    <message>
        <source>Files Not Opened</source>
        <translation>文件未打开</translation>
    </message>
    <message>
        <source>session files cannot be opened</source>
        <translation>无法打开会话文件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The following files could not be added to the session as they already exist.</source>
        <translation>以下文件已存在，无法添加到会话中。</translation>
    </message>
    <message>
        <source>The following files could not be added as no valid files could be found in any components</source>
        <translation>在所有组件中都找不到有效文件，无法添加以下文件</translation>
    </message>
    <message>
        <source>Are you sure you want to close?</source>
        <translation>确定要关闭吗？</translation>
    </message>
    <message>
        <source>Unsaved Settings</source>
        <translation>未保存的设置</translation>
    </message>
    <message>
        <source>You have some unsaved settings. If you continue these unsaved settings will be lost.

Are you sure you want to continue?</source>
        <translation>您有一些未保存的设置。如果继续，这些未保存的设置将会丢失。

确定要继续吗？</translation>
    </message>
    <message>
        <source>Saving Session</source>
        <translation>正在保存会话</translation>
    </message>
    <message>
        <source>Your session has been saved</source>
        <translation>您的会话已保存</translation>
    </message>
    <message>
        <source>Playspeed changed to %1 fps</source>
        <translation>播放速度已更改为 %1 fps</translation>
    </message>
    <message>
        <source>Page %1 of &apos;%2&apos; is too large to show (%3 x %4 points).</source>
        <translation>“%2”的第 %1 页太大，无法显示（%3 x %4 点）。</translation>
    </message>
    <message>
        <source>8-bit RGBA</source>
        <translation>8-bit RGBA</translation>
    </message>
    <message>
        <source>10-bit RGB</source>
        <translation>10-bit RGB</translation>
    </message>
    <message>
        <source>Session Key Copied</source>
        <translation>会话密钥已复制</translation>
    </message>
    <message>
        <source>The session key has been copied to the clipboard.</source>
        <translation>会话密钥已复制到剪贴板。</translation>
    </message>
    <message>
        <source>Loopback Address Error</source>
        <translation>回环地址错误</translation>
    </message>
    <message>
        <source>Server address cannot be a loopback address.</source>
        <translation>服务器地址不能是回环地址。</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>文件为空</translation>
    </message>
    <message>
        <source>it is not a session file (%1)</source>
        <translation>不是会话文件（%1）</translation>
    </message>
    <message>
        <source>Load Session</source>
        <translation>加载会话</translation>
    </message>
    <message>
        <source>Could not open the session &apos;%1&apos;: %2</source>
        <translation>无法打开会话“%1”：%2</translation>
    </message>
    <message>
        <source>Flow sites are reached over https only.</source>
        <translation>Flow 站点仅可通过 https 访问。</translation>
    </message>
    <message>
        <source>every file name for the frame is taken</source>
        <translation>该帧的所有文件名均已被占用</translation>
    </message>
    <message>
        <source>the frame could not be rendered</source>
        <translation>无法渲染该帧</translation>
    </message>
    <message>
        <source>the item could not be loaded</source>
        <translation>无法加载该项目</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>the file is written by another writer</source>
        <translation>该文件正由其他写入程序写入</translation>
    </message>
    <message>
        <source>another file took the name meanwhile</source>
        <translation>其间另一个文件占用了该名称</translation>
    </message>
    <message>
        <source>the file is no PDF</source>
        <translation>该文件不是 PDF</translation>
    </message>
    <message>
        <source>the PDF is incomplete</source>
        <translation>该 PDF 不完整</translation>
    </message>
    <message>
        <source>the PDF does not open</source>
        <translation>该 PDF 无法打开</translation>
    </message>
    <message>
        <source>the image does not decode: %1</source>
        <translation>该图像无法解码：%1</translation>
    </message>
    <message>
        <source>the file does not read back: %1</source>
        <translation>该文件无法读回：%1</translation>
    </message>
    <message>
        <source>The session could not be written to %1:

%2</source>
        <translation>无法将会话写入 %1：

%2</translation>
    </message>
    <message>
        <source>The unsaved work, autosaved at %1, is in %2</source>
        <translation>于 %1 自动保存的未保存工作位于 %2</translation>
    </message>
    <message>
        <source>The sequence &apos;%1&apos; has %2 members, more than the %3 a sequence can have: it was not loaded.</source>
        <translation>序列“%1”有 %2 个片段，超过了一个序列可以拥有的 %3 个：未加载。</translation>
    </message>
    <message>
        <source>Loading the session &apos;%1&apos;</source>
        <translation>正在加载会话“%1”</translation>
    </message>
    <message>
        <source>%1, frame %2</source>
        <translation>%1，第 %2 帧</translation>
    </message>
    <message>
        <source>The file ends at frame %1 of %2</source>
        <translation>文件在第 %1 帧结束（共 %2 帧）</translation>
    </message>
    <message>
        <source>Closing %1</source>
        <translation>正在关闭 %1</translation>
    </message>
    <message>
        <source>Files (%1)</source>
        <translation>文件 (%1)</translation>
    </message>
    <message>
        <source>The PDF file %1 did not open within %2 s.</source>
        <translation>PDF 文件 %1 未能在 %2 秒内打开。</translation>
    </message>
    <message>
        <source>The PDF file %1 could not be opened: the PDF library crashed.</source>
        <translation>无法打开 PDF 文件 %1：PDF 库崩溃了。</translation>
    </message>
    <message>
        <source>The PDF file %1 could not be opened: %2.</source>
        <translation>无法打开 PDF 文件 %1：%2。</translation>
    </message>
    <message>
        <source>the helper gave no reason</source>
        <translation>辅助程序未给出原因</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Transfer Accounts</source>
        <translation>传输账户</translation>
    </message>
</context>
<context>
    <name>Reviziz</name>
    <message>
        <source>Connection Dropped</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>The connection between you and the server has droppped.</source>
        <translation>您与服务器之间的连接已断开。</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>重新连接</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>This review session is full</source>
        <translation>此审阅会话已满</translation>
    </message>
    <message>
        <source>This sync session has reached the maximum number of participants. You&apos;ll be able to join once there&apos;s space.</source>
        <translation>此同步会话的参与者已达上限。有空位时您即可加入。</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>连接错误</translation>
    </message>
</context>
<context>
    <name>S3TransferAccountWidget</name>
    <message>
        <source>Bucket:</source>
        <translation>存储桶：</translation>
    </message>
    <message>
        <source>Region:</source>
        <translation>区域：</translation>
    </message>
    <message>
        <source>Key ID:</source>
        <translation>密钥 ID：</translation>
    </message>
    <message>
        <source>Secret Access Key:</source>
        <translation>秘密访问密钥：</translation>
    </message>
</context>
<context>
    <name>SaveFrameController</name>
    <message>
        <source>Error Saving Frame</source>
        <translation>保存帧出错</translation>
    </message>
    <message>
        <source>Unable To Export Encrypted Frames</source>
        <translation>无法导出加密的帧</translation>
    </message>
    <message>
        <source>Some or all annotated frames could not be saved as you do not have permission to export encrypted frames.</source>
        <translation>您没有导出加密帧的权限，部分或全部已标注的帧无法保存。</translation>
    </message>
    <message>
        <source>The frame could not be saved as %1:

%2</source>
        <translation>无法将帧保存为 %1：

%2</translation>
    </message>
    <message>
        <source>The export stopped there: no frame was saved.</source>
        <translation>导出在此停止：未保存任何帧。</translation>
    </message>
    <message numerus="yes">
        <source>The export stopped there, having saved %n frame(s):</source>
        <translation>
            <numerusform>导出在此停止，已保存 %n 帧：</numerusform>
        </translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>另有 %1 个</translation>
    </message>
    <message>
        <source>Saving Frame</source>
        <translation>正在保存帧</translation>
    </message>
    <message numerus="yes">
        <source>%n frame(s) could not be read from the media and were not saved:</source>
        <translation>
            <numerusform>%n 帧无法从媒体读取，未保存：</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n frame(s) were saved.</source>
        <translation>
            <numerusform>已保存 %n 帧。</numerusform>
        </translation>
    </message>
    <message>
        <source>The save frame folder does not exist.

%1</source>
        <translation>保存帧的文件夹不存在。

%1</translation>
    </message>
</context>
<context>
    <name>SaveFrameDoneDialog</name>
    <message>
        <source>Export PDF</source>
        <translation>导出 PDF</translation>
    </message>
    <message>
        <source>The PDF has been successfully exported to:</source>
        <translation>PDF 已成功导出到：</translation>
    </message>
    <message>
        <source>Saved Frame</source>
        <translation>已保存帧</translation>
    </message>
    <message>
        <source>The current frame has been successfully saved to:</source>
        <translation>当前帧已成功保存到：</translation>
    </message>
    <message>
        <source>Saved Frames</source>
        <translation>已保存帧</translation>
    </message>
    <message>
        <source>Your frames have been successfully saved to:</source>
        <translation>您的帧已成功保存到：</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The folder could not be opened:

%1</source>
        <translation>无法打开该文件夹：

%1</translation>
    </message>
</context>
<context>
    <name>ScriptDialog</name>
    <message>
        <source>Run</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>Add New Tab</source>
        <translation>添加新标签页</translation>
    </message>
    <message>
        <source>Rename Current Tab</source>
        <translation>重命名当前标签页</translation>
    </message>
    <message>
        <source>Load Script</source>
        <translation>加载脚本</translation>
    </message>
    <message>
        <source>Save Script</source>
        <translation>保存脚本</translation>
    </message>
    <message>
        <source>Save Script As</source>
        <translation>脚本另存为</translation>
    </message>
    <message>
        <source>Recent Scripts</source>
        <translation>最近的脚本</translation>
    </message>
    <message>
        <source>Load test UI Script</source>
        <translation>加载测试 UI 脚本</translation>
    </message>
    <message>
        <source>Load Tetris Script</source>
        <translation>加载俄罗斯方块脚本</translation>
    </message>
    <message>
        <source>Show Whitespace</source>
        <translation>显示空白字符</translation>
    </message>
    <message>
        <source>Find and Replace</source>
        <translation>查找和替换</translation>
    </message>
    <message>
        <source>Clear Current Script Window</source>
        <translation>清除当前脚本窗口</translation>
    </message>
    <message>
        <source>Clear Console Window</source>
        <translation>清除控制台窗口</translation>
    </message>
    <message>
        <source>Clear console window on run</source>
        <translation>运行时清除控制台窗口</translation>
    </message>
    <message>
        <source>Reset Python</source>
        <translation>重置 Python</translation>
    </message>
    <message>
        <source>Clear Recent Scripts</source>
        <translation>清除最近的脚本</translation>
    </message>
    <message>
        <source>Scripting</source>
        <translation>脚本</translation>
    </message>
    <message>
        <source>The Python interpreter could not be started (%1). Scripts cannot run; &quot;Reset Python&quot; tries again.
</source>
        <translation>无法启动 Python 解释器（%1）。脚本无法运行；“重置 Python”会再次尝试。
</translation>
    </message>
    <message>
        <source>Are you sure you want to reset the python interpreter?</source>
        <translation>确定要重置 Python 解释器吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Output ...</source>
        <translation>输出 ...</translation>
    </message>
    <message>
        <source>File options</source>
        <translation>文件选项</translation>
    </message>
    <message>
        <source>Edit options</source>
        <translation>编辑选项</translation>
    </message>
    <message>
        <source>Change indent</source>
        <translation>更改缩进</translation>
    </message>
    <message>
        <source>Change font</source>
        <translation>更改字体</translation>
    </message>
    <message>
        <source>Run script</source>
        <translation>运行脚本</translation>
    </message>
    <message>
        <source>New Tab</source>
        <translation>新标签页</translation>
    </message>
    <message>
        <source>New Script Tab</source>
        <translation>新建脚本标签页</translation>
    </message>
    <message>
        <source>Enter aname for new script tab</source>
        <translation>输入新脚本标签页的名称</translation>
    </message>
    <message>
        <source>Rename Script Tab</source>
        <translation>重命名脚本标签页</translation>
    </message>
    <message>
        <source>Enter a new name for the current script tab</source>
        <translation>输入当前脚本标签页的新名称</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>保存更改</translation>
    </message>
    <message>
        <source>Do you want to save the changes made to &quot;%1&quot;</source>
        <translation>是否保存对“%1”所做的更改</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do you want to overwrite the contents of the current script window, or create a new script window?</source>
        <translation>您要覆盖当前脚本窗口的内容，还是新建一个脚本窗口？</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>覆盖</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Load Recent Script</source>
        <translation>加载最近的脚本</translation>
    </message>
    <message>
        <source>Error Loading Script</source>
        <translation>加载脚本出错</translation>
    </message>
    <message>
        <source>Saving Script</source>
        <translation>正在保存脚本</translation>
    </message>
    <message>
        <source>Clear Script Window</source>
        <translation>清除脚本窗口</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the current script window?</source>
        <translation>确定要清除当前脚本窗口吗？</translation>
    </message>
    <message>
        <source>The following script could not be loaded:
%1</source>
        <translation>无法加载以下脚本：
%1</translation>
    </message>
    <message>
        <source>Error saving script to
%1</source>
        <translation>保存脚本出错：
%1</translation>
    </message>
    <message>
        <source>Your script has been saved to
%1</source>
        <translation>您的脚本已保存到
%1</translation>
    </message>
</context>
<context>
    <name>SequenceDialog</name>
    <message>
        <source>A handle can not be negative.</source>
        <translation>余量不能为负数。</translation>
    </message>
    <message>
        <source>The in handle is longer than the movie.</source>
        <translation>入点余量比影片还长。</translation>
    </message>
    <message>
        <source>The handles leave no frame of the movie.</source>
        <translation>余量使影片没有剩余的帧。</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>序列</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>In Handle</source>
        <translation>入点余量</translation>
    </message>
    <message>
        <source>Out Handle</source>
        <translation>出点余量</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Add from playlist</source>
        <translation>从播放列表添加</translation>
    </message>
    <message>
        <source>Export Sequence</source>
        <translation>导出序列</translation>
    </message>
    <message>
        <source>Create Sequence</source>
        <translation>创建序列</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Update Sequence</source>
        <translation>更新序列</translation>
    </message>
    <message>
        <source>The sequence could not be written.</source>
        <translation>无法写入该序列。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Downloading: left out of the sequence.</source>
        <translation>正在下载：未包含在序列中。</translation>
    </message>
    <message>
        <source>No local file: left out of the sequence.</source>
        <translation>没有本地文件：未包含在序列中。</translation>
    </message>
    <message>
        <source>Also in %1: its handles are the same there.</source>
        <translation>也在 %1 中：其余量在那里相同。</translation>
    </message>
    <message>
        <source>The sequence is no longer in the playlist.</source>
        <translation>该序列已不在播放列表中。</translation>
    </message>
    <message>
        <source>The sequence has no member that can play.</source>
        <translation>该序列中没有可播放的片段。</translation>
    </message>
    <message>
        <source>1 member, %1 frames at %2 fps</source>
        <translation>1 个片段，%1 帧，%2 fps</translation>
    </message>
    <message>
        <source>%1 members, %2 frames at %3 fps</source>
        <translation>%1 个片段，%2 帧，%3 fps</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>帧速率</translation>
    </message>
    <message>
        <source>In</source>
        <translation>入点</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>出点</translation>
    </message>
    <message>
        <source>The file is no longer on disk: left out of the sequence.</source>
        <translation>文件已不在磁盘上：未包含在序列中。</translation>
    </message>
</context>
<context>
    <name>SessionInviteDialog</name>
    <message>
        <source>Session Invite</source>
        <translation>会话邀请</translation>
    </message>
    <message>
        <source>Give the following information to whomever you would like to join this sync session.</source>
        <translation>将以下信息提供给您希望加入此同步会话的人。</translation>
    </message>
    <message>
        <source>Copy session information to the clipboard</source>
        <translation>将会话信息复制到剪贴板</translation>
    </message>
    <message>
        <source>Session Key:</source>
        <translation>会话密钥：</translation>
    </message>
    <message>
        <source>Copy session key</source>
        <translation>复制会话密钥</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Reveal password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Session Key And Password Copied</source>
        <translation>会话密钥和密码已复制</translation>
    </message>
    <message>
        <source>The session key and password have been copied to the clipboard.</source>
        <translation>会话密钥和密码已复制到剪贴板。</translation>
    </message>
</context>
<context>
    <name>SessionPasswordDialog</name>
    <message>
        <source>Session Password</source>
        <translation>会话密码</translation>
    </message>
    <message>
        <source>Set a password your guests must enter to join this session</source>
        <translation>设置访客加入此会话时必须输入的密码</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Save Password</source>
        <translation>保存密码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>A password is required to join this session</source>
        <translation>加入此会话需要密码</translation>
    </message>
    <message>
        <source>The password you entered is incorrect.</source>
        <translation>您输入的密码不正确。</translation>
    </message>
    <message>
        <source>Invalid Session Password</source>
        <translation>无效的会话密码</translation>
    </message>
    <message>
        <source>Session passwords must be between 5 and 15 characters long, and not contain any spaces</source>
        <translation>会话密码长度必须为 5 到 15 个字符，且不能包含空格</translation>
    </message>
</context>
<context>
    <name>Shotgun</name>
    <message>
        <source>Adding version to Korvala...</source>
        <translation>正在将版本添加到 Korvala...</translation>
    </message>
    <message>
        <source>Exporting Notes to Flow</source>
        <translation>正在将备注导出到 Flow</translation>
    </message>
    <message>
        <source>Flow Publish Error</source>
        <translation>Flow 发布错误</translation>
    </message>
    <message>
        <source>Some of the notes and annotations could not be published to Flow.</source>
        <translation>部分备注和标注无法发布到 Flow。</translation>
    </message>
    <message>
        <source>Flow Notes</source>
        <translation>Flow 备注</translation>
    </message>
    <message>
        <source>All notes have been successfully published to Flow.</source>
        <translation>所有备注已成功发布到 Flow。</translation>
    </message>
    <message>
        <source>Sequence %1 was not completed: shot %2 has no cut, version or media.</source>
        <translation>序列 %1 未完成：镜头 %2 没有剪辑、版本或媒体。</translation>
    </message>
</context>
<context>
    <name>Shotgun2FADialog</name>
    <message>
        <source>Two-Factor Authentication is required to verify your identity.</source>
        <translation>需要双重身份验证以验证您的身份。</translation>
    </message>
    <message>
        <source>Enter the 6-digit code generated by Google Authenticator</source>
        <translation>输入 Google Authenticator 生成的 6 位代码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Flow Two Factor Authentication</source>
        <translation>Flow 双重身份验证</translation>
    </message>
</context>
<context>
    <name>ShotgunBrowserWindow</name>
    <message>
        <source>Flow</source>
        <translation>Flow</translation>
    </message>
    <message>
        <source> - Projects</source>
        <translation> - 项目</translation>
    </message>
    <message>
        <source> - Versions</source>
        <translation> - 版本</translation>
    </message>
    <message>
        <source> - Versions, Playlists, or Sequences</source>
        <translation> - 版本、播放列表或序列</translation>
    </message>
    <message>
        <source> - Sequences</source>
        <translation> - 序列</translation>
    </message>
    <message>
        <source> - Shots</source>
        <translation> - 镜头</translation>
    </message>
    <message>
        <source> - Playlists</source>
        <translation> - 播放列表</translation>
    </message>
    <message>
        <source> - Version</source>
        <translation> - 版本</translation>
    </message>
</context>
<context>
    <name>ShotgunDoubleClickImageLabel</name>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>ShotgunEditNoteDialog</name>
    <message>
        <source>Edit Note</source>
        <translation>编辑备注</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>ShotgunFileServeAttachmentDialog</name>
    <message>
        <source>Flow File Serve Attachment Test</source>
        <translation>Flow 文件服务附件测试</translation>
    </message>
    <message>
        <source>Project Id</source>
        <translation>项目 ID</translation>
    </message>
    <message>
        <source>Version Id</source>
        <translation>版本 ID</translation>
    </message>
    <message>
        <source>Attachmed Id</source>
        <translation>附件 ID</translation>
    </message>
    <message>
        <source>Add To Korvala</source>
        <translation>添加到 Korvala</translation>
    </message>
    <message>
        <source>Version Added to Flow with URL:</source>
        <translation>版本已添加到 Flow，URL 为：</translation>
    </message>
</context>
<context>
    <name>ShotgunList</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Page 1/1</source>
        <translation>第 1/1 页</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Page %1/%2</source>
        <translation>第 %1/%2 页</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>排序</translation>
    </message>
    <message>
        <source>Sort By Name</source>
        <translation>按名称排序</translation>
    </message>
    <message>
        <source>Sort By Date</source>
        <translation>按日期排序</translation>
    </message>
    <message>
        <source>Sort By Status</source>
        <translation>按状态排序</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellSequence</name>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellShot</name>
    <message>
        <source>Cut In:</source>
        <translation>剪辑入点：</translation>
    </message>
    <message>
        <source>Cut Out:</source>
        <translation>剪辑出点：</translation>
    </message>
    <message>
        <source>Cut Order:</source>
        <translation>剪辑顺序：</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>当前版本</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellVersion</name>
    <message>
        <source>Someone</source>
        <translation>某人</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellVersionPlayList</name>
    <message>
        <source>Versions</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Sequences</source>
        <translation>序列</translation>
    </message>
    <message>
        <source>Update In Progress</source>
        <translation>正在更新</translation>
    </message>
    <message>
        <source>An update is in progress, please try again in a few seconds.</source>
        <translation>正在进行更新，请几秒后再试。</translation>
    </message>
</context>
<context>
    <name>ShotgunLogin</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Server Url</source>
        <translation>服务器 URL</translation>
    </message>
    <message>
        <source>Script Name</source>
        <translation>脚本名称</translation>
    </message>
    <message>
        <source>API Key</source>
        <translation>API 密钥</translation>
    </message>
    <message>
        <source>Autodesk ID</source>
        <translation>Autodesk ID</translation>
    </message>
    <message>
        <source>Legacy</source>
        <translation>旧版</translation>
    </message>
    <message>
        <source>Desktop App</source>
        <translation>桌面应用</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Script User</source>
        <translation>脚本用户</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Flow Desktop App Login Error</source>
        <translation>Flow 桌面应用登录错误</translation>
    </message>
    <message>
        <source>Please install and login via the Flow desktop app</source>
        <translation>请安装 Flow 桌面应用并通过它登录</translation>
    </message>
    <message>
        <source>Flow Desktop App Login</source>
        <translation>Flow 桌面应用登录</translation>
    </message>
    <message>
        <source>The Flow desktop app&apos;s sign-in in &quot;%1&quot; is not for &quot;%2&quot; alone. Send its session token to %2?</source>
        <translation>Flow 桌面应用在“%1”中的登录并非仅用于“%2”。是否将其会话令牌发送到 %2？</translation>
    </message>
    <message>
        <source>Use It</source>
        <translation>使用</translation>
    </message>
</context>
<context>
    <name>ShotgunOwnershipChangeDialog</name>
    <message>
        <source>Files hosted in Flow use URLs with an expiry date. If a URL expires the URL can no longer be used to download the file. Someone in the session therefore needs to be connected to Flow so these URLs can be refreshed.</source>
        <translation>Flow 中托管的文件使用带有过期日期的 URL。URL 过期后将无法再用于下载文件。因此，会话中需要有人连接到 Flow，以便刷新这些 URL。</translation>
    </message>
    <message>
        <source>Your host Id is </source>
        <translation>您的主机 ID 为 </translation>
    </message>
    <message>
        <source>The following users will automatically refresh Flow&apos;s URLs. </source>
        <translation>以下用户将自动刷新 Flow 的 URL。 </translation>
    </message>
    <message>
        <source>Host Id</source>
        <translation>主机 ID</translation>
    </message>
    <message>
        <source>File Count</source>
        <translation>文件数</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>You can take &quot;Ownership&quot; of the files that belong to your instance of Flow and you will be the person who automatically refreshes the URLs.</source>
        <translation>您可以取得属于您的 Flow 实例的文件的“所有权”，由您来自动刷新这些 URL。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Take Ownership</source>
        <translation>取得所有权</translation>
    </message>
    <message>
        <source>Flow File Ownership</source>
        <translation>Flow 文件所有权</translation>
    </message>
    <message>
        <source> (You)</source>
        <translation> （您）</translation>
    </message>
    <message>
        <source>No Owner</source>
        <translation>无所有者</translation>
    </message>
    <message>
        <source>Flow Ownership Change Error</source>
        <translation>Flow 所有权更改错误</translation>
    </message>
    <message>
        <source>You are currently not logged into Flow</source>
        <translation>您当前未登录 Flow</translation>
    </message>
    <message>
        <source>Flow file ownership changes</source>
        <translation>Flow 文件所有权更改</translation>
    </message>
    <message>
        <source>No media item(s) changed ownership</source>
        <translation>没有媒体项目更改所有权</translation>
    </message>
    <message>
        <source>Your host Id is %1</source>
        <translation>您的主机 ID 为 %1</translation>
    </message>
    <message>
        <source>%1 media item(s) changed ownership</source>
        <translation>%1 个媒体项目已更改所有权</translation>
    </message>
</context>
<context>
    <name>ShotgunPreferencesDialog</name>
    <message>
        <source>Flow Preferences</source>
        <translation>Flow 首选项</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>服务器名称</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Username or script Name:</source>
        <translation>用户名或脚本名称：</translation>
    </message>
    <message>
        <source>Username or Script name</source>
        <translation>用户名或脚本名称</translation>
    </message>
    <message>
        <source>Password or API key:</source>
        <translation>密码或 API 密钥：</translation>
    </message>
    <message>
        <source>Password or API Key</source>
        <translation>密码或 API 密钥</translation>
    </message>
    <message>
        <source>Autodesk ID</source>
        <translation>Autodesk ID</translation>
    </message>
    <message>
        <source>API Key</source>
        <translation>API 密钥</translation>
    </message>
    <message>
        <source>Legacy Login</source>
        <translation>旧版登录</translation>
    </message>
    <message>
        <source>Desktop App</source>
        <translation>桌面应用</translation>
    </message>
    <message>
        <source>Login Style:</source>
        <translation>登录方式：</translation>
    </message>
    <message>
        <source>Custom Search Field</source>
        <translation>自定义搜索字段</translation>
    </message>
    <message>
        <source>25 - Fastest</source>
        <translation>25 - 最快</translation>
    </message>
    <message>
        <source>50 - Fast</source>
        <translation>50 - 快</translation>
    </message>
    <message>
        <source>75 - Medium</source>
        <translation>75 - 中等</translation>
    </message>
    <message>
        <source>100 - Slow</source>
        <translation>100 - 慢</translation>
    </message>
    <message>
        <source>200 - Slowest</source>
        <translation>200 - 最慢</translation>
    </message>
    <message>
        <source>All Results</source>
        <translation>所有结果</translation>
    </message>
    <message>
        <source>Entities Per Page:</source>
        <translation>每页实体数：</translation>
    </message>
    <message>
        <source>Download Original File:</source>
        <translation>下载原始文件：</translation>
    </message>
    <message>
        <source>Enable Logging:</source>
        <translation>启用日志：</translation>
    </message>
    <message>
        <source>Ignore SSL Warnings</source>
        <translation>忽略 SSL 警告</translation>
    </message>
    <message>
        <source>Certificate checks stay on; extra trusted certificates come from the file named by CA_BUNDLE.</source>
        <translation>证书检查保持开启；额外信任的证书来自 CA_BUNDLE 指定的文件。</translation>
    </message>
    <message>
        <source>Do Not Refresh Web Hosted Urls</source>
        <translation>不刷新 Web 托管的 URL</translation>
    </message>
    <message>
        <source>Add  versions only</source>
        <translation>仅添加版本</translation>
    </message>
    <message>
        <source>Add and remove versions</source>
        <translation>添加和移除版本</translation>
    </message>
    <message>
        <source>Playlist Updates</source>
        <translation>播放列表更新</translation>
    </message>
    <message>
        <source>Sequence Name</source>
        <translation>序列名称</translation>
    </message>
    <message>
        <source>Default Sequence Group Name</source>
        <translation>默认序列分组名称</translation>
    </message>
    <message>
        <source>Auto Delete Downloaded Files:</source>
        <translation>自动删除已下载的文件：</translation>
    </message>
    <message>
        <source>Encrypt Downloaded Files:</source>
        <translation>加密已下载的文件：</translation>
    </message>
    <message>
        <source>Watermark Encrypted Files:</source>
        <translation>为加密文件添加水印：</translation>
    </message>
    <message>
        <source>Watermark Message:</source>
        <translation>水印消息：</translation>
    </message>
    <message>
        <source>Watermark Message</source>
        <translation>水印消息</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Script User</source>
        <translation>脚本用户</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
</context>
<context>
    <name>ShotgunPublishDialog</name>
    <message>
        <source>Publish to Flow</source>
        <translation>发布到 Flow</translation>
    </message>
    <message>
        <source>Link Users To All Notes</source>
        <translation>将用户关联到所有备注</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>发布</translation>
    </message>
    <message>
        <source>Flow cross domain error</source>
        <translation>Flow 跨域错误</translation>
    </message>
    <message>
        <source>Some of your files cannot be published as they do not exist within the Flow instance you are currerntly logged into.</source>
        <translation>您的部分文件无法发布，因为它们不存在于您当前登录的 Flow 实例中。</translation>
    </message>
    <message>
        <source>Setting up Flow versions</source>
        <translation>正在设置 Flow 版本</translation>
    </message>
    <message>
        <source>Unable to publish notes whilst setting up Flow versions, please try again in a moment.</source>
        <translation>设置 Flow 版本期间无法发布备注，请稍后再试。</translation>
    </message>
    <message>
        <source>Delete Flow Notes</source>
        <translation>删除 Flow 备注</translation>
    </message>
    <message>
        <source>Publishing will delete the Flow notes you emptied. Do you want to continue?</source>
        <translation>发布将删除您清空的 Flow 备注。是否继续？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Publish To Flow Error</source>
        <translation>发布到 Flow 出错</translation>
    </message>
    <message>
        <source>There are no notes or annotations to publish back to Flow.</source>
        <translation>没有可发布回 Flow 的备注或标注。</translation>
    </message>
</context>
<context>
    <name>ShotgunPublishViewCellVersion</name>
    <message>
        <source>This note will:</source>
        <translation>此备注将：</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>正在更新</translation>
    </message>
    <message>
        <source>Publish to new note</source>
        <translation>发布为新备注</translation>
    </message>
    <message>
        <source>Merge with existing note</source>
        <translation>与现有备注合并</translation>
    </message>
    <message>
        <source>Publish new note</source>
        <translation>发布新备注</translation>
    </message>
    <message>
        <source>Merge with note</source>
        <translation>与备注合并</translation>
    </message>
</context>
<context>
    <name>ShotgunUsersDialog</name>
    <message>
        <source>Flow Users</source>
        <translation>Flow 用户</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>ShotgunVersionView</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
    <message>
        <source>Created On 12/12/15</source>
        <translation>创建于 12/12/15</translation>
    </message>
    <message>
        <source>Created by Someone</source>
        <translation>创建者：某人</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Created on %1</source>
        <translation>创建于 %1</translation>
    </message>
    <message>
        <source>Created by %1</source>
        <translation>创建者：%1</translation>
    </message>
    <message>
        <source>Status: %1</source>
        <translation>状态：%1</translation>
    </message>
</context>
<context>
    <name>ShotgunVersionViewCellNote</name>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Link Users To This Note</source>
        <translation>将用户关联到此备注</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>No Notes</source>
        <translation>无备注</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>帧 %1</translation>
    </message>
</context>
<context>
    <name>ShowFrameDialog</name>
    <message>
        <source>Could not load the frame</source>
        <translation>无法加载该帧</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Assets</source>
        <translation>资产</translation>
    </message>
    <message>
        <source>Local Files</source>
        <translation>本地文件</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>按日期排序</translation>
    </message>
    <message>
        <source>Sort by frame time</source>
        <translation>按帧时间排序</translation>
    </message>
    <message>
        <source>Comments Disabled</source>
        <translation>评论已禁用</translation>
    </message>
    <message>
        <source>Add comment here...</source>
        <translation>在此添加评论...</translation>
    </message>
    <message>
        <source>Post as an internal comment. Visible to logged in users only.</source>
        <translation>作为内部评论发布。仅对已登录的用户可见。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>My Shares</source>
        <translation>我的分享</translation>
    </message>
    <message>
        <source>Show All Shares</source>
        <translation>显示所有分享</translation>
    </message>
    <message>
        <source>Show Active Shares</source>
        <translation>显示活动分享</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>检查器</translation>
    </message>
    <message>
        <source>Copy selected or all media metadata to clipboard</source>
        <translation>将所选或全部媒体元数据复制到剪贴板</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>标注</translation>
    </message>
    <message>
        <source>Show Annotations</source>
        <translation>显示标注</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Per movie</source>
        <translation>每个影片</translation>
    </message>
    <message>
        <source>Per frame</source>
        <translation>每帧</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>影片</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Date Time</source>
        <translation>日期时间</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>音频声道</translation>
    </message>
    <message>
        <source>Enable Channels</source>
        <translation>启用声道</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>全部重置</translation>
    </message>
    <message>
        <source>DisplayStore Context Menu</source>
        <translation>DisplayStore 上下文菜单</translation>
    </message>
    <message>
        <source>Delete Selected Annotations</source>
        <translation>删除所选标注</translation>
    </message>
    <message>
        <source>Export Selected Annotations</source>
        <translation>导出所选标注</translation>
    </message>
    <message>
        <source>Copy values only</source>
        <translation>仅复制值</translation>
    </message>
    <message>
        <source>Copy name and values</source>
        <translation>复制名称和值</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected annotations. This can not be undone?</source>
        <translation>确定要删除所选的标注吗？此操作无法撤销。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Copy media metadata to clipboard</source>
        <translation>将媒体元数据复制到剪贴板</translation>
    </message>
    <message>
        <source>No media metadata has been selected. Do you wish to copy all names and values to the clipboard?</source>
        <translation>未选择任何媒体元数据。是否将所有名称和值复制到剪贴板？</translation>
    </message>
    <message>
        <source>No media metadata has been selected. Do you wish to copy all values to the clipboard?</source>
        <translation>未选择任何媒体元数据。是否将所有值复制到剪贴板？</translation>
    </message>
    <message>
        <source>The selected media metadata has been copied to the clipboard</source>
        <translation>所选媒体元数据已复制到剪贴板</translation>
    </message>
    <message>
        <source>Search Menu</source>
        <translation>搜索菜单</translation>
    </message>
    <message>
        <source>Use Multi Search</source>
        <translation>使用多重搜索</translation>
    </message>
    <message>
        <source>Use Classic Search</source>
        <translation>使用经典搜索</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新建分组</translation>
    </message>
    <message>
        <source>Enter a name for the group</source>
        <translation>输入分组的名称</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>上下文菜单</translation>
    </message>
    <message>
        <source>Add Local File</source>
        <translation>添加本地文件</translation>
    </message>
    <message>
        <source>Upload selected files to Mirelo</source>
        <translation>将所选文件上传到 Mirelo</translation>
    </message>
    <message>
        <source>Clear selected transfer status</source>
        <translation>清除所选的传输状态</translation>
    </message>
    <message>
        <source>Rename Media</source>
        <translation>重命名媒体</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Delete Media</source>
        <translation>删除媒体</translation>
    </message>
    <message>
        <source>Delete Media From Group</source>
        <translation>从分组中删除媒体</translation>
    </message>
    <message>
        <source>Create Sequence</source>
        <translation>创建序列</translation>
    </message>
    <message>
        <source>Edit Sequence</source>
        <translation>编辑序列</translation>
    </message>
    <message>
        <source>Export Sequence</source>
        <translation>导出序列</translation>
    </message>
    <message>
        <source>Add Movies</source>
        <translation>添加影片</translation>
    </message>
    <message>
        <source>Unable to upload files to Mirelo.</source>
        <translation>无法将文件上传到 Mirelo。</translation>
    </message>
    <message>
        <source>To upload files you must first be logged into Mirelo. Do you want to leave this share and log into Mirelo?</source>
        <translation>要上传文件，您必须先登录 Mirelo。是否离开此分享并登录 Mirelo？</translation>
    </message>
    <message>
        <source>To upload files to Mirelo you must first be logged into Mirelo.</source>
        <translation>要将文件上传到 Mirelo，您必须先登录 Mirelo。</translation>
    </message>
    <message>
        <source>Add files to Mirelo</source>
        <translation>将文件添加到 Mirelo</translation>
    </message>
    <message>
        <source>The selected files could not be added to Mirelo</source>
        <translation>无法将所选文件添加到 Mirelo</translation>
    </message>
    <message>
        <source>Enter a new name for this media</source>
        <translation>输入此媒体的新名称</translation>
    </message>
    <message>
        <source>Unable To Delete Files</source>
        <translation>无法删除文件</translation>
    </message>
    <message>
        <source>Some files could not be removed from the playlist, as they are currently active in a sequence file.</source>
        <translation>部分文件当前在序列文件中处于使用状态，无法从播放列表中移除。</translation>
    </message>
    <message>
        <source>Download Selected Media</source>
        <translation>下载所选媒体</translation>
    </message>
    <message>
        <source>Upload To Server</source>
        <translation>上传到服务器</translation>
    </message>
    <message>
        <source>Add From Server</source>
        <translation>从服务器添加</translation>
    </message>
    <message>
        <source>Configure Transfer Accounts</source>
        <translation>配置传输账户</translation>
    </message>
    <message>
        <source>File Transfers</source>
        <translation>文件传输</translation>
    </message>
    <message>
        <source>Unable To Upload all Selected Files</source>
        <translation>无法上传所有所选文件</translation>
    </message>
    <message>
        <source>Some files could not be uploaded as they are encrypted and will only work on this machine.</source>
        <translation>部分文件已加密，仅能在本机上使用，因此无法上传。</translation>
    </message>
</context>
<context>
    <name>TextEntryDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>TimeCodeDialog</name>
    <message>
        <source>Timecode</source>
        <translation>时间码</translation>
    </message>
    <message>
        <source>Apply to all media</source>
        <translation>应用到所有媒体</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>时</translation>
    </message>
    <message>
        <source>Mins</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Secs</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Timecode Offset</source>
        <translation>时间码偏移</translation>
    </message>
    <message>
        <source>Frame count starts at</source>
        <translation>帧计数起始值</translation>
    </message>
</context>
<context>
    <name>TobrikConnectionErrorBox</name>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>TobrikPasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>隐藏</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>无效的密码</translation>
    </message>
</context>
<context>
    <name>TransferAccountWidget</name>
    <message>
        <source>Account Type:</source>
        <translation>账户类型：</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>S3</source>
        <translation>S3</translation>
    </message>
    <message>
        <source>AliCloud</source>
        <translation>AliCloud</translation>
    </message>
    <message>
        <source>Account Name:</source>
        <translation>账户名称：</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>路径：</translation>
    </message>
    <message>
        <source>Enable logging</source>
        <translation>启用日志</translation>
    </message>
    <message>
        <source>Auto delete remote copy</source>
        <translation>自动删除远程副本</translation>
    </message>
    <message>
        <source>Encrypt downloaded files</source>
        <translation>加密已下载的文件</translation>
    </message>
    <message>
        <source>Watermark encrypted files</source>
        <translation>为加密文件添加水印</translation>
    </message>
    <message>
        <source>Watermark Message</source>
        <translation>水印消息</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>This account has been set to read only by your admin</source>
        <translation>此账户已被管理员设为只读</translation>
    </message>
    <message>
        <source>Duplicate Account Name</source>
        <translation>账户名称重复</translation>
    </message>
    <message>
        <source>A file transfer account with this account name already exists. Please select a unique account name.</source>
        <translation>已存在使用此账户名称的文件传输账户。请选择唯一的账户名称。</translation>
    </message>
    <message>
        <source>File Transfer Settings Saved</source>
        <translation>文件传输设置已保存</translation>
    </message>
</context>
<context>
    <name>TransferBrowserController</name>
    <message>
        <source>Updating...</source>
        <translation>正在更新...</translation>
    </message>
    <message>
        <source>Error...</source>
        <translation>错误...</translation>
    </message>
</context>
<context>
    <name>TranslationStrings</name>
    <message>
        <source>All Files</source>
        <translation>所有文件</translation>
    </message>
    <message>
        <source>SHOW PLAYLIST</source>
        <translation>显示播放列表</translation>
    </message>
    <message>
        <source>ADD FROM MIRELO</source>
        <translation>从 MIRELO 添加</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>音频声道</translation>
    </message>
    <message>
        <source>Audio Codec</source>
        <translation>音频编解码器</translation>
    </message>
    <message>
        <source>Audio Data Type</source>
        <translation>音频数据类型</translation>
    </message>
    <message>
        <source>Audio Duration</source>
        <translation>音频时长</translation>
    </message>
    <message>
        <source>Audio Sample Rate</source>
        <translation>音频采样率</translation>
    </message>
    <message>
        <source>Audio Start Time</source>
        <translation>音频起始时间</translation>
    </message>
    <message>
        <source>Video Codec</source>
        <translation>视频编解码器</translation>
    </message>
    <message>
        <source>Video Duration</source>
        <translation>视频时长</translation>
    </message>
    <message>
        <source>Video Levels</source>
        <translation>视频电平</translation>
    </message>
    <message>
        <source>Video Pixel Aspect Ratio</source>
        <translation>视频像素宽高比</translation>
    </message>
    <message>
        <source>Video Pixel Type</source>
        <translation>视频像素类型</translation>
    </message>
    <message>
        <source>Video Resolution</source>
        <translation>视频分辨率</translation>
    </message>
    <message>
        <source>Video Speed</source>
        <translation>视频速度</translation>
    </message>
    <message>
        <source>Video Start Time</source>
        <translation>视频起始时间</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>时间码</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Playspeed changed to %1 fps</source>
        <translation>播放速度已更改为 %1 fps</translation>
    </message>
    <message>
        <source>Enter text here...</source>
        <translation>在此输入文本...</translation>
    </message>
    <message>
        <source>Untitled Account</source>
        <translation>未命名账户</translation>
    </message>
    <message>
        <source>Error resolving resumable URL</source>
        <translation>解析可续传 URL 出错</translation>
    </message>
    <message>
        <source>Updating...</source>
        <translation>正在更新...</translation>
    </message>
    <message>
        <source>Logging into orvane</source>
        <translation>正在登录 orvane</translation>
    </message>
    <message>
        <source>You have successfully logged into your orvane server.</source>
        <translation>您已成功登录 orvane 服务器。</translation>
    </message>
    <message>
        <source>Error validating with orvane</source>
        <translation>通过 orvane 验证出错</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>错误： </translation>
    </message>
    <message>
        <source>Hash Error</source>
        <translation>哈希错误</translation>
    </message>
    <message>
        <source>Connecting....</source>
        <translation>正在连接....</translation>
    </message>
    <message>
        <source>Error updating page</source>
        <translation>更新页面出错</translation>
    </message>
    <message>
        <source>Error connecting to server...</source>
        <translation>连接服务器出错...</translation>
    </message>
    <message>
        <source>Version error...</source>
        <translation>版本错误...</translation>
    </message>
    <message>
        <source>Some versions are not valid for their cut.</source>
        <translation>部分版本对其剪辑无效。</translation>
    </message>
    <message>
        <source>Video Rotation</source>
        <translation>视频旋转</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
</context>
<context>
    <name>UploadController</name>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>AWS Max Size Error</source>
        <translation>AWS 最大大小错误</translation>
    </message>
    <message>
        <source>Calculating Hash</source>
        <translation>正在计算哈希</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>上传错误</translation>
    </message>
    <message>
        <source>Waiting Authentication</source>
        <translation>等待身份验证</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>身份验证错误</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>Upload complete</source>
        <translation>上传完成</translation>
    </message>
</context>
<context>
    <name>UsernamePasswordDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>需要身份验证</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>VexaController</name>
    <message>
        <source>Connection Dropped</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>The connection between you and the server has droppped.</source>
        <translation>您与服务器之间的连接已断开。</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>连接错误</translation>
    </message>
    <message>
        <source>A connection with our sync servers could not be established.</source>
        <translation>无法与我们的同步服务器建立连接。</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>Close Sync Session</source>
        <translation>关闭同步会话</translation>
    </message>
    <message>
        <source>Session Joined</source>
        <translation>已加入会话</translation>
    </message>
    <message>
        <source>Leave Sync Session</source>
        <translation>离开同步会话</translation>
    </message>
    <message>
        <source>Session Closed</source>
        <translation>会话已关闭</translation>
    </message>
    <message>
        <source>This session has been closed.</source>
        <translation>此会话已关闭。</translation>
    </message>
    <message>
        <source>This session was closed due to inactivity.</source>
        <translation>此会话因长时间无活动而关闭。</translation>
    </message>
    <message>
        <source>Session Create Failed</source>
        <translation>会话创建失败</translation>
    </message>
    <message>
        <source>Error creating session.</source>
        <translation>创建会话出错。</translation>
    </message>
    <message>
        <source>Session Join Failed</source>
        <translation>加入会话失败</translation>
    </message>
    <message>
        <source>The session does not exist.</source>
        <translation>该会话不存在。</translation>
    </message>
    <message>
        <source>Session Full</source>
        <translation>会话已满</translation>
    </message>
    <message>
        <source>This session is full.</source>
        <translation>此会话已满。</translation>
    </message>
    <message>
        <source>Becoming a session owner</source>
        <translation>正在成为会话所有者</translation>
    </message>
    <message>
        <source>You have now become a session owner</source>
        <translation>您现在已成为会话所有者</translation>
    </message>
    <message>
        <source>Error becoming a session owner</source>
        <translation>成为会话所有者时出错</translation>
    </message>
    <message>
        <source>The username or password is not valid for this session</source>
        <translation>用户名或密码对此会话无效</translation>
    </message>
    <message>
        <source>You have exceeded your session limit.</source>
        <translation>您已超出会话数量限制。</translation>
    </message>
    <message>
        <source>Invalid session key.</source>
        <translation>无效的会话密钥。</translation>
    </message>
    <message>
        <source>Error verifying credentials.</source>
        <translation>验证凭据出错。</translation>
    </message>
    <message>
        <source>A network error has occurred, Code:%1
%2</source>
        <translation>发生网络错误，代码：%1
%2</translation>
    </message>
    <message>
        <source>Session Created %1</source>
        <translation>会话已创建 %1</translation>
    </message>
    <message>
        <source>Error verifying credentials. Code:%1</source>
        <translation>验证凭据出错。代码：%1</translation>
    </message>
</context>
<context>
    <name>Video360Dialog</name>
    <message>
        <source>360 Video</source>
        <translation>360 视频</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>FOV</source>
        <translation>视野</translation>
    </message>
    <message>
        <source>90</source>
        <translation>90</translation>
    </message>
    <message>
        <source>There are a number of annotations on this file.</source>
        <translation>此文件上有许多标注。</translation>
    </message>
    <message>
        <source>Previous Annotation</source>
        <translation>上一个标注</translation>
    </message>
    <message>
        <source>Next Annotation</source>
        <translation>下一个标注</translation>
    </message>
    <message>
        <source>Alternatively you can cycle though the annotations using the next and previous annotation keyboard shortcut.</source>
        <translation>您也可以使用“下一个标注”和“上一个标注”快捷键在标注之间切换。</translation>
    </message>
</context>
<context>
    <name>ViewController</name>
    <message>
        <source>Annotations disabled in compare mode</source>
        <translation>比较模式下已禁用标注</translation>
    </message>
    <message>
        <source>Annotations disabled</source>
        <translation>标注已禁用</translation>
    </message>
</context>
<context>
    <name>WhatIsNewDialog</name>
    <message>
        <source>What&apos;s New</source>
        <translation>新功能</translation>
    </message>
</context>
<context>
    <name>shotgunlistcellplaylist</name>
    <message>
        <source>Add To Session</source>
        <translation>添加到会话</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::ColorDialog</name>
    <message>
        <source>Color Picker</source>
        <translation>拾色器</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::FileWidget</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Show the file browser</source>
        <translation>显示文件浏览器</translation>
    </message>
    <message>
        <source>Clear the file</source>
        <translation>清除文件</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::FloatEditSlider</name>
    <message>
        <source>Reset to the default value</source>
        <translation>重置为默认值</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::IntEditSlider</name>
    <message>
        <source>Reset to the default value</source>
        <translation>重置为默认值</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::SearchWidget</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Clear the search</source>
        <translation>清除搜索</translation>
    </message>
</context>
</TS>
