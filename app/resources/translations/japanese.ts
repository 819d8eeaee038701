<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutBox</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
</context>
<context>
    <name>AliCloudTransferAccountWidget</name>
    <message>
        <source>Host:</source>
        <translation>ホスト：</translation>
    </message>
    <message>
        <source>Bucket:</source>
        <translation>バケット：</translation>
    </message>
    <message>
        <source>Key ID:</source>
        <translation>キー ID：</translation>
    </message>
    <message>
        <source>Secret Access Key:</source>
        <translation>シークレットアクセスキー：</translation>
    </message>
</context>
<context>
    <name>ApplicationController</name>
    <message>
        <source>Control disabled by the host.</source>
        <translation>ホストにより操作が無効になっています。</translation>
    </message>
    <message>
        <source>Control Disabled By Host</source>
        <translation>ホストにより操作が無効</translation>
    </message>
    <message>
        <source>The host of this session has not given you permission to control this session.</source>
        <translation>このセッションのホストから、セッションを操作する権限が与えられていません。</translation>
    </message>
    <message>
        <source>Do not show again</source>
        <translation>今後表示しない</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>A new version of the %1
is now available.</source>
        <translation>%1 の新しいバージョンが
公開されました。</translation>
    </message>
    <message>
        <source>Ignore this version</source>
        <translation>このバージョンを無視</translation>
    </message>
    <message>
        <source>This Version of %1 Is Too Old</source>
        <translation>この %1 のバージョンは古すぎます</translation>
    </message>
    <message>
        <source>This version of %1 is no longer supported by our servers, the latest version can be downloaded from the </source>
        <translation>この %1 のバージョンはサーバーでサポートされなくなりました。最新バージョンは次の場所からダウンロードできます： </translation>
    </message>
    <message>
        <source>Time: %1s</source>
        <translation>時間：%1s</translation>
    </message>
    <message>
        <source>Frame: %1</source>
        <translation>フレーム：%1</translation>
    </message>
    <message>
        <source>Timecode: %1</source>
        <translation>タイムコード：%1</translation>
    </message>
    <message>
        <source>Feet: %1</source>
        <translation>フィート：%1</translation>
    </message>
    <message>
        <source>Version %1 can now be downloaded from the %2</source>
        <translation>バージョン %1 を次の場所からダウンロードできます：%2</translation>
    </message>
</context>
<context>
    <name>ApplicationState</name>
    <message>
        <source>Protocol Error</source>
        <translation>プロトコルエラー</translation>
    </message>
    <message>
        <source>Please use a fully qualified URL including either the HTTPS or HTTP protocol.</source>
        <translation>HTTPS または HTTP のプロトコルを含む完全な URL を使用してください。</translation>
    </message>
    <message>
        <source>Korvala has experienced an unrecoverable error!</source>
        <translation>Korvala で回復できないエラーが発生しました！</translation>
    </message>
    <message>
        <source>A crash log has been written to the crash log folder, please send this to </source>
        <translation>クラッシュログをクラッシュログフォルダーに書き出しました。次の宛先へ送信してください： </translation>
    </message>
    <message>
        <source>Open Crash Folder</source>
        <translation>クラッシュフォルダーを開く</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Encryption Error</source>
        <translation>暗号化エラー</translation>
    </message>
    <message>
        <source>No secure random numbers could be had for this run&apos;s media encryption key. Encrypted media cannot be saved or played until the program is restarted.</source>
        <translation>この実行でのメディア暗号化キー用の安全な乱数を取得できませんでした。プログラムを再起動するまで、暗号化されたメディアの保存や再生はできません。</translation>
    </message>
    <message>
        <source>Preferences Error</source>
        <translation>環境設定エラー</translation>
    </message>
    <message>
        <source>The settings could not be written to &apos;%1&apos;. Changes made in this run may be lost.</source>
        <translation>設定を「%1」に書き込めませんでした。この実行中の変更は失われる可能性があります。</translation>
    </message>
    <message>
        <source>Location In Progress</source>
        <translation>検索中</translation>
    </message>
    <message>
        <source>A previous location is still in progress, please try later</source>
        <translation>前回の検索がまだ実行中です。しばらくしてからもう一度お試しください</translation>
    </message>
</context>
<context>
    <name>AudioChannelItem</name>
    <message>
        <source>Ch %1</source>
        <translation>Ch %1</translation>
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
        <translation>リセット</translation>
    </message>
</context>
<context>
    <name>AudioChannelsDialog</name>
    <message>
        <source>Enable audio channel mixer</source>
        <translation>オーディオチャンネルミキサーを有効にする</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>オーディオチャンネル</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>すべてリセット</translation>
    </message>
</context>
<context>
    <name>AudioSyncDialog</name>
    <message>
        <source>Apply to all items</source>
        <translation>すべての項目に適用</translation>
    </message>
    <message>
        <source>Audio Sync</source>
        <translation>オーディオ同期</translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source> s</source>
        <translation> 秒</translation>
    </message>
    <message>
        <source> frames</source>
        <translation> フレーム</translation>
    </message>
    <message>
        <source>Units</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>Audio offset</source>
        <translation>オーディオオフセット</translation>
    </message>
</context>
<context>
    <name>BrowserForm</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Could not load the page: the web engine could not start.</source>
        <translation>ページを読み込めませんでした：Web エンジンを起動できませんでした。</translation>
    </message>
</context>
<context>
    <name>BuddyListDialog</name>
    <message>
        <source>Participants</source>
        <translation>参加者</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>モード</translation>
    </message>
</context>
<context>
    <name>BusyDialog</name>
    <message>
        <source>Busy</source>
        <translation>ビジー</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>ChangeFrameRateDialog</name>
    <message>
        <source>Modify Frame Rate</source>
        <translation>フレームレートの変更</translation>
    </message>
    <message>
        <source> fps</source>
        <translation> fps</translation>
    </message>
    <message>
        <source>Apply to all media</source>
        <translation>すべてのメディアに適用</translation>
    </message>
    <message>
        <source>Frame rate</source>
        <translation>フレームレート</translation>
    </message>
</context>
<context>
    <name>CheckForUpdatesDialog</name>
    <message>
        <source>Check For Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>現在のバージョン：</translation>
    </message>
    <message>
        <source>Newest version:</source>
        <translation>最新バージョン：</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>アップデートを確認しています...</translation>
    </message>
    <message>
        <source>The update server could not be reached.</source>
        <translation>アップデートサーバーに接続できませんでした。</translation>
    </message>
    <message>
        <source>This version is no longer supported. Please install version %1.</source>
        <translation>このバージョンはサポートされなくなりました。バージョン %1 をインストールしてください。</translation>
    </message>
    <message>
        <source>A new version is available.</source>
        <translation>新しいバージョンがあります。</translation>
    </message>
    <message>
        <source>You are running the latest version.</source>
        <translation>最新バージョンを使用しています。</translation>
    </message>
</context>
<context>
    <name>ClickableImage</name>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>ColourGlueDialog</name>
    <message>
        <source>Config Path</source>
        <translation>コンフィグのパス</translation>
    </message>
    <message>
        <source>LUT Path</source>
        <translation>LUT のパス</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Load Colour Configuration</source>
        <translation>カラー設定を読み込む</translation>
    </message>
    <message>
        <source>Error Loading Colour Configuration</source>
        <translation>カラー設定の読み込みエラー</translation>
    </message>
    <message>
        <source>The selected colour configuration file could not be loaded</source>
        <translation>選択したカラー設定ファイルを読み込めませんでした</translation>
    </message>
    <message>
        <source>Save Colour Configuration</source>
        <translation>カラー設定を保存</translation>
    </message>
    <message>
        <source>Saving Colour Configuration</source>
        <translation>カラー設定を保存しています</translation>
    </message>
    <message>
        <source>Add preset</source>
        <translation>プリセットを追加</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>プリセットを削除</translation>
    </message>
    <message>
        <source>Set default preset for new media</source>
        <translation>新しいメディアのデフォルトプリセットに設定</translation>
    </message>
    <message>
        <source>Create A New Colour Preset</source>
        <translation>新しいカラープリセットを作成</translation>
    </message>
    <message>
        <source>Enter a name for the colour preset</source>
        <translation>カラープリセットの名前を入力してください</translation>
    </message>
    <message>
        <source>Error Creating Colour Preset</source>
        <translation>カラープリセットの作成エラー</translation>
    </message>
    <message>
        <source>That is not a valid preset name</source>
        <translation>有効なプリセット名ではありません</translation>
    </message>
    <message>
        <source>A preset with that name already exists</source>
        <translation>同じ名前のプリセットが既にあります</translation>
    </message>
    <message>
        <source>Delete Preset</source>
        <translation>プリセットを削除</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Default Preset</source>
        <translation>デフォルトプリセット</translation>
    </message>
    <message>
        <source>From File</source>
        <translation>ファイルから</translation>
    </message>
    <message>
        <source>Full Range</source>
        <translation>フルレンジ</translation>
    </message>
    <message>
        <source>Video Range</source>
        <translation>ビデオレンジ</translation>
    </message>
    <message>
        <source>After OCIO</source>
        <translation>OCIO の後</translation>
    </message>
    <message>
        <source>Before OCIO</source>
        <translation>OCIO の前</translation>
    </message>
    <message>
        <source>Apply Colour Settings To All Movies</source>
        <translation>カラー設定をすべてのムービーに適用</translation>
    </message>
    <message>
        <source>This will apply the current and future colour settings to all the movies in your playlist.

The colour settings on the other movies will be overwritten.</source>
        <translation>現在および今後のカラー設定を、プレイリスト内のすべてのムービーに適用します。

他のムービーのカラー設定は上書きされます。</translation>
    </message>
    <message>
        <source>Colour Range</source>
        <translation>カラーレンジ</translation>
    </message>
    <message>
        <source>Colour Settings</source>
        <translation>カラー設定</translation>
    </message>
    <message>
        <source>OCIO</source>
        <translation>OCIO</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>出力</translation>
    </message>
    <message>
        <source>Convert colours to greyscale</source>
        <translation>カラーをグレースケールに変換</translation>
    </message>
    <message>
        <source>Show the red channel</source>
        <translation>赤チャンネルを表示</translation>
    </message>
    <message>
        <source>Show the green channel</source>
        <translation>緑チャンネルを表示</translation>
    </message>
    <message>
        <source>Show the blue channel</source>
        <translation>青チャンネルを表示</translation>
    </message>
    <message>
        <source>Show the alpha channel</source>
        <translation>アルファチャンネルを表示</translation>
    </message>
    <message>
        <source>Invert the colours</source>
        <translation>カラーを反転</translation>
    </message>
    <message>
        <source>+/-</source>
        <translation>+/-</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Misc</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>LUT&apos;s</source>
        <translation>LUT</translation>
    </message>
    <message>
        <source>Active Preset</source>
        <translation>アクティブなプリセット</translation>
    </message>
    <message>
        <source>OCIO Profile</source>
        <translation>OCIO プロファイル</translation>
    </message>
    <message>
        <source>An OCIO profile can be specified to load when the media
changes.  This file path can be either an absolute file path, or a 
file path relative to the media being viewed.
eg:
/home/user/desktop/ocioconfig.json
../../ocioconfig.json
ocioconfig.json</source>
        <translation>メディアが切り替わったときに読み込む OCIO プロファイルを指定できます。
このファイルパスは絶対パスでも、
表示中のメディアからの相対パスでもかまいません。
例：
/home/user/desktop/ocioconfig.json
../../ocioconfig.json
ocioconfig.json</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Select the OCIO config file to be used</source>
        <translation>使用する OCIO コンフィグファイルを選択</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Clear the OCIO config</source>
        <translation>OCIO コンフィグをクリア</translation>
    </message>
    <message>
        <source>  Reset to Env  </source>
        <translation>  環境変数に戻す  </translation>
    </message>
    <message>
        <source>Revert the OCIO config file to the one specified by the OCIO environment variable</source>
        <translation>OCIO コンフィグファイルを OCIO 環境変数で指定されたものに戻す</translation>
    </message>
    <message>
        <source>Input Colour Space</source>
        <translation>入力カラースペース</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>ルック</translation>
    </message>
    <message>
        <source>Output Colour Space</source>
        <translation>出力カラースペース</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>ディスプレイ</translation>
    </message>
    <message>
        <source>Secondary LUT</source>
        <translation>セカンダリ LUT</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>順序</translation>
    </message>
    <message>
        <source>Apply Colour Settings</source>
        <translation>カラー設定を適用</translation>
    </message>
    <message>
        <source>Apply Colour Settings To All Media</source>
        <translation>カラー設定をすべてのメディアに適用</translation>
    </message>
    <message>
        <source>Add to the image channels</source>
        <translation>画像チャンネルに加算</translation>
    </message>
    <message>
        <source>Add to the red channel</source>
        <translation>赤チャンネルに加算</translation>
    </message>
    <message>
        <source>Add to the green channel</source>
        <translation>緑チャンネルに加算</translation>
    </message>
    <message>
        <source>Add to the blue channel</source>
        <translation>青チャンネルに加算</translation>
    </message>
    <message>
        <source>Adjust the brightness</source>
        <translation>明るさを調整</translation>
    </message>
    <message>
        <source>Adjust the red channel brightness</source>
        <translation>赤チャンネルの明るさを調整</translation>
    </message>
    <message>
        <source>Adjust the green channel brightness</source>
        <translation>緑チャンネルの明るさを調整</translation>
    </message>
    <message>
        <source>Adjust the blue channel brightness</source>
        <translation>青チャンネルの明るさを調整</translation>
    </message>
    <message>
        <source>Adjust the saturation</source>
        <translation>彩度を調整</translation>
    </message>
    <message>
        <source>Adjust the contrast</source>
        <translation>コントラストを調整</translation>
    </message>
    <message>
        <source>Adjust the color tint</source>
        <translation>色合いを調整</translation>
    </message>
    <message>
        <source>Adjust the gamma</source>
        <translation>ガンマを調整</translation>
    </message>
    <message>
        <source>Load OCIO Profile</source>
        <translation>OCIO プロファイルを読み込む</translation>
    </message>
    <message>
        <source>Save OCIO Profile</source>
        <translation>OCIO プロファイルを保存</translation>
    </message>
    <message>
        <source>Save OCIO Profile As...</source>
        <translation>名前を付けて OCIO プロファイルを保存...</translation>
    </message>
    <message>
        <source>Clear OCIO Profile</source>
        <translation>OCIO プロファイルをクリア</translation>
    </message>
    <message>
        <source>Not in use: %1</source>
        <translation>未使用: %1</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Files (%1)</source>
        <translation>ファイル (%1)</translation>
    </message>
    <message>
        <source>The colour configuration saved successfully to
%1</source>
        <translation>カラー設定を次の場所に保存しました：
%1</translation>
    </message>
    <message>
        <source>Error saving colour configuration file to
%1</source>
        <translation>カラー設定ファイルを保存できませんでした：
%1</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the preset %1</source>
        <translation>プリセット %1 を削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>The preset &apos;%1&apos; has been deleted</source>
        <translation>プリセット「%1」を削除しました</translation>
    </message>
    <message>
        <source>The preset &apos;%1&apos; could not be deleted</source>
        <translation>プリセット「%1」を削除できませんでした</translation>
    </message>
    <message>
        <source>The preset &apos;%1&apos; is now the default for new media</source>
        <translation>プリセット「%1」が新しいメディアのデフォルトになりました</translation>
    </message>
</context>
<context>
    <name>ColourMeterDialog</name>
    <message>
        <source>Colour Meter</source>
        <translation>カラーメーター</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>常に手前に表示</translation>
    </message>
    <message>
        <source>Display Values as Decimal</source>
        <translation>値を 10 進数で表示</translation>
    </message>
    <message>
        <source>Display Values as Hex</source>
        <translation>値を 16 進数で表示</translation>
    </message>
    <message>
        <source>Display Values as Percentage</source>
        <translation>値をパーセントで表示</translation>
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
        <translation>ビューポートのサイズ</translation>
    </message>
</context>
<context>
    <name>ColourPickerDialog</name>
    <message>
        <source>Colour Picker</source>
        <translation>カラーピッカー</translation>
    </message>
    <message>
        <source>RGB Sliders</source>
        <translation>RGB スライダー</translation>
    </message>
    <message>
        <source>HSB Sliders</source>
        <translation>HSB スライダー</translation>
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
        <translation>サンプル</translation>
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
        <translation>ファイルがありません</translation>
    </message>
    <message>
        <source>a folder (add folders with --addfolder)</source>
        <translation>フォルダーです（フォルダーは -⁠-⁠addfolder で追加します）</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>not a media or session file</source>
        <translation>メディアファイルでもセッションファイルでもありません</translation>
    </message>
</context>
<context>
    <name>CommentActions</name>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>A frame note is currently being edited.</source>
        <translation>フレームノートを編集中です。</translation>
    </message>
    <message>
        <source>Do you want to save this note before editing the new note?</source>
        <translation>新しいノートを編集する前にこのノートを保存しますか？</translation>
    </message>
    <message>
        <source>Do you want to save this note before creating a new reply?</source>
        <translation>新しい返信を作成する前にこのノートを保存しますか？</translation>
    </message>
    <message>
        <source>Cancelling Note Edit</source>
        <translation>ノートの編集をキャンセル</translation>
    </message>
    <message>
        <source>Are you sure you want to cancel this note edit? Any changes that have been made to the note will be lost.</source>
        <translation>このノートの編集をキャンセルしてもよろしいですか？ノートへの変更はすべて失われます。</translation>
    </message>
</context>
<context>
    <name>CompareComboBoxDelegate</name>
    <message>
        <source>No Version To Compare</source>
        <translation>比較するバージョンがありません</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>ダウンロード中：%1%</translation>
    </message>
</context>
<context>
    <name>CompareDialog</name>
    <message>
        <source>Compare</source>
        <translation>比較</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>有効</translation>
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
        <translation>モード：</translation>
    </message>
    <message>
        <source>Overlay:</source>
        <translation>オーバーレイ：</translation>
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
        <translation>Ctrl + 左クリックでワイプの位置を設定します。</translation>
    </message>
    <message>
        <source>Ctrl + left click on the ring to rotate the wipe.</source>
        <translation>Ctrl + リングを左クリックでワイプを回転します。</translation>
    </message>
    <message>
        <source>Wipe</source>
        <translation>ワイプ</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Side by Side</source>
        <translation>横に並べる</translation>
    </message>
</context>
<context>
    <name>CurlDownload</name>
    <message>
        <source>Waiting Authentication</source>
        <translation>認証を待っています</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>認証エラー</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>Download Error</source>
        <translation>ダウンロードエラー</translation>
    </message>
    <message>
        <source>Unknown Server</source>
        <translation>不明なサーバー</translation>
    </message>
    <message>
        <source>The server %1 is not known yet. Its key fingerprint is
%2

Trust it and remember it?</source>
        <translation>サーバー %1 はまだ登録されていません。キーのフィンガープリント：
%2

このサーバーを信頼して記憶しますか？</translation>
    </message>
    <message>
        <source>Server Key Changed</source>
        <translation>サーバーの鍵が変更されました</translation>
    </message>
    <message>
        <source>The key of the server %1 is not the one trusted before.

Trusted key: %2
Offered key: %3

Someone may be listening in on the connection, or the server was set up again. Trust the new key only when the server&apos;s administrator confirms it.</source>
        <translation>サーバー %1 の鍵が以前に信頼した鍵と異なります。

信頼済みの鍵：%2
提示された鍵：%3

接続が盗聴されているか、サーバーが再構築された可能性があります。サーバーの管理者が確認した場合にのみ新しい鍵を信頼してください。</translation>
    </message>
    <message>
        <source>Refuse</source>
        <translation>拒否</translation>
    </message>
    <message>
        <source>Trust the New Key</source>
        <translation>新しい鍵を信頼</translation>
    </message>
</context>
<context>
    <name>CurlUpload</name>
    <message>
        <source>Upload complete</source>
        <translation>アップロード完了</translation>
    </message>
    <message>
        <source>Waiting Authentication</source>
        <translation>認証を待っています</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>認証エラー</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>アップロードエラー</translation>
    </message>
</context>
<context>
    <name>DownloadController</name>
    <message>
        <source>Connecting</source>
        <translation>接続中</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>Download Error</source>
        <translation>ダウンロードエラー</translation>
    </message>
    <message>
        <source>Waiting Authentication</source>
        <translation>認証を待っています</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>認証エラー</translation>
    </message>
    <message>
        <source>Retrying (%1 of %2)</source>
        <translation>再試行中（%1 / %2 回目）</translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation>ダウンロード完了</translation>
    </message>
</context>
<context>
    <name>EncoderProcessManager</name>
    <message>
        <source>Error missing encoder</source>
        <translation>エラー：エンコーダーがありません</translation>
    </message>
    <message>
        <source>Generating proxy</source>
        <translation>プロキシを生成しています</translation>
    </message>
    <message>
        <source>Error generating proxy</source>
        <translation>プロキシの生成エラー</translation>
    </message>
    <message>
        <source>Generating proxy complete</source>
        <translation>プロキシの生成が完了しました</translation>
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
        <translation>モード：</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>ホスト：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>ポート：</translation>
    </message>
    <message>
        <source>SSL Connection:</source>
        <translation>SSL 接続：</translation>
    </message>
    <message>
        <source>Explicit</source>
        <translation>明示的</translation>
    </message>
    <message>
        <source>Implicit</source>
        <translation>暗黙的</translation>
    </message>
    <message>
        <source>Verify host certificate</source>
        <translation>ホスト証明書を検証する</translation>
    </message>
</context>
<context>
    <name>FileTransferAccountSelectionDialog</name>
    <message>
        <source>Add From Server</source>
        <translation>サーバーから追加</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;You have no transfer accounts.&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;To create a new transfer account&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;click &amp;quot;Configure Accounts&amp;quot;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p align=&quot;center&quot;&gt;転送アカウントがありません。&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;新しい転送アカウントを作成するには&lt;/p&gt;&lt;p align=&quot;center&quot;&gt;「アカウントの設定」をクリックしてください。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Configure Accounts</source>
        <translation>アカウントの設定</translation>
    </message>
</context>
<context>
    <name>FileTransferAuthForm</name>
    <message>
        <source>Authorisation Required</source>
        <translation>認証が必要です</translation>
    </message>
    <message>
        <source>ServerName</source>
        <translation>サーバー名</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The server refused the stored password.</source>
        <translation>保存されたパスワードはサーバーに拒否されました。</translation>
    </message>
</context>
<context>
    <name>FileTransferBrowseAuthDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>認証が必要です</translation>
    </message>
    <message>
        <source>Error...</source>
        <translation>エラー...</translation>
    </message>
</context>
<context>
    <name>FileTransferBrowserDialog</name>
    <message>
        <source>Remote File Browser</source>
        <translation>リモートファイルブラウザー</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Modfiation Date</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>Status label</source>
        <translation>ステータスラベル</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Dir</source>
        <translation>フォルダー</translation>
    </message>
</context>
<context>
    <name>FileTransferDownloadAuthDialog</name>
    <message>
        <source>This download requires authentication</source>
        <translation>このダウンロードには認証が必要です</translation>
    </message>
</context>
<context>
    <name>FileTransferTransferAuthDialog</name>
    <message>
        <source>Transfer Cancelled</source>
        <translation>転送をキャンセルしました</translation>
    </message>
</context>
<context>
    <name>FileTransferUploadAuthDialog</name>
    <message>
        <source>This upload requires authentication</source>
        <translation>このアップロードには認証が必要です</translation>
    </message>
</context>
<context>
    <name>FindAndReplaceDialog</name>
    <message>
        <source>Find and Replace</source>
        <translation>検索と置換</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Replace With</source>
        <translation>置換後の文字列</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置換</translation>
    </message>
    <message>
        <source>ReplaceAll</source>
        <translation>すべて置換</translation>
    </message>
</context>
<context>
    <name>FindDialog</name>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>検索：</translation>
    </message>
</context>
<context>
    <name>FindOptionsDialog</name>
    <message>
        <source>Search Forwards</source>
        <translation>前方へ検索</translation>
    </message>
    <message>
        <source>Search Backwards</source>
        <translation>後方へ検索</translation>
    </message>
    <message>
        <source>Case Sensitive</source>
        <translation>大文字と小文字を区別</translation>
    </message>
</context>
<context>
    <name>FrameNotesCell</name>
    <message>
        <source>Notes</source>
        <translation>ノート</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>v7</source>
        <translation>v7</translation>
    </message>
    <message>
        <source>2 days ago</source>
        <translation>2 日前</translation>
    </message>
    <message>
        <source>Comment is made on a parent asset</source>
        <translation>コメントは親アセットに付けられています</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Delete Note</source>
        <translation>ノートを削除</translation>
    </message>
    <message>
        <source>Edit Note</source>
        <translation>ノートを編集</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>タイムコード</translation>
    </message>
    <message>
        <source>Toggle Annotations</source>
        <translation>アノテーションの切り替え</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Add Comment...</source>
        <translation>コメントを追加...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Reply To Note</source>
        <translation>ノートに返信</translation>
    </message>
    <message>
        <source>Reply To Comment...</source>
        <translation>コメントに返信...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Add your reply here</source>
        <translation>ここに返信を入力</translation>
    </message>
    <message>
        <source>Add comment here...</source>
        <translation>ここにコメントを入力...</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the note and annotations for this frame?</source>
        <translation>このフレームのノートとアノテーションを削除してもよろしいですか？</translation>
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
        <translation> か月前</translation>
    </message>
    <message>
        <source> months ago</source>
        <translation> か月前</translation>
    </message>
    <message>
        <source> week ago</source>
        <translation> 週間前</translation>
    </message>
    <message>
        <source> weeks ago</source>
        <translation> 週間前</translation>
    </message>
    <message>
        <source> day ago</source>
        <translation> 日前</translation>
    </message>
    <message>
        <source> days ago</source>
        <translation> 日前</translation>
    </message>
    <message>
        <source> hour ago</source>
        <translation> 時間前</translation>
    </message>
    <message>
        <source> hours ago</source>
        <translation> 時間前</translation>
    </message>
    <message>
        <source> minute ago</source>
        <translation> 分前</translation>
    </message>
    <message>
        <source> minutes ago</source>
        <translation> 分前</translation>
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
        <translation>ページ：%1</translation>
    </message>
    <message>
        <source>Frame: %1%2</source>
        <translation>フレーム：%1%2</translation>
    </message>
    <message>
        <source>Time: %1%2</source>
        <translation>時間：%1%2</translation>
    </message>
    <message>
        <source>Feet: %1%2</source>
        <translation>フィート：%1%2</translation>
    </message>
    <message>
        <source>Timecode: %1%2</source>
        <translation>タイムコード：%1%2</translation>
    </message>
    <message>
        <source>Time: %1s</source>
        <translation>時間：%1s</translation>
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
        <translation>ホストにより音量の操作が無効になっています。</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>スポイト</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>ズーム</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>レーザーポインター</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>クロス</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>円</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>矢印</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>ブラシ</translation>
    </message>
    <message>
        <source>%1px</source>
        <translation>%1px</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>フィート</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>タイムコード</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Set Approval</source>
        <translation>承認を設定</translation>
    </message>
    <message>
        <source>  Mixed</source>
        <translation>  混在</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>承認済み</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>Subtitles Off</source>
        <translation>字幕オフ</translation>
    </message>
    <message>
        <source>%1 Deleted</source>
        <translation>%1 削除済み</translation>
    </message>
    <message>
        <source>%1 Promoted to %2</source>
        <translation>%1 昇格済み → %2</translation>
    </message>
    <message>
        <source>Transcription - %1</source>
        <translation>文字起こし - %1</translation>
    </message>
</context>
<context>
    <name>GLWidget</name>
    <message>
        <source>OpenGL Error</source>
        <translation>OpenGL エラー</translation>
    </message>
    <message>
        <source>Output has been disabled by the host.</source>
        <translation>ホストにより出力が無効になっています。</translation>
    </message>
    <message>
        <source>Render Exception</source>
        <translation>レンダリング例外</translation>
    </message>
    <message>
        <source>Invalid File</source>
        <translation>無効なファイル</translation>
    </message>
    <message>
        <source>The frame could not be rendered; the log holds the reason.</source>
        <translation>フレームをレンダリングできませんでした。理由はログに記録されています。</translation>
    </message>
    <message>
        <source>Audio Track Only</source>
        <translation>オーディオトラックのみ</translation>
    </message>
    <message>
        <source>Render exception</source>
        <translation>レンダリング例外</translation>
    </message>
    <message>
        <source>The file %1 is missing</source>
        <translation>ファイル %1 が見つかりません</translation>
    </message>
    <message>
        <source>The OpenGL version installed does not meet minimum requirements. At least OpenGL version %1 is required.</source>
        <translation>インストールされている OpenGL のバージョンが最低要件を満たしていません。OpenGL バージョン %1 以上が必要です。</translation>
    </message>
</context>
<context>
    <name>GhostingDialog</name>
    <message>
        <source>Ghosting</source>
        <translation>ゴースト表示</translation>
    </message>
    <message>
        <source>Enable Ghosting</source>
        <translation>ゴースト表示を有効にする</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>前</translation>
    </message>
    <message>
        <source>After</source>
        <translation>後</translation>
    </message>
    <message>
        <source>Save Ghost annotations when saving frames</source>
        <translation>フレームの保存時にゴーストのアノテーションも保存する</translation>
    </message>
</context>
<context>
    <name>GotoDialog</name>
    <message>
        <source>Go To</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Frame or hh:mm:ss:ff</source>
        <translation>フレームまたは hh:mm:ss:ff</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Go to position</source>
        <translation>位置へ移動</translation>
    </message>
    <message>
        <source>Frames %1 to %2</source>
        <translation>フレーム %1～%2</translation>
    </message>
    <message>
        <source>No media loaded</source>
        <translation>メディアが読み込まれていません</translation>
    </message>
    <message>
        <source>Type a frame number or hh:mm:ss:ff</source>
        <translation>フレーム番号または hh:mm:ss:ff を入力してください</translation>
    </message>
    <message>
        <source>%1 is not in this media: frames %2 to %3</source>
        <translation>%1 はこのメディアにありません：フレーム %2～%3</translation>
    </message>
    <message>
        <source>%1 is outside the in/out range: frames %2 to %3</source>
        <translation>%1 はイン点/アウト点の範囲外です：フレーム %2～%3</translation>
    </message>
    <message>
        <source>In/out range: frames %1 to %2</source>
        <translation>イン点/アウト点の範囲：フレーム %1～%2</translation>
    </message>
</context>
<context>
    <name>GroupItem</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>999+ Items</source>
        <translation>999+ 項目</translation>
    </message>
    <message>
        <source>%1 Item</source>
        <translation>%1 項目</translation>
    </message>
    <message>
        <source>%1 Items</source>
        <translation>%1 項目</translation>
    </message>
</context>
<context>
    <name>InfoModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>値</translation>
    </message>
</context>
<context>
    <name>KeyboardShortcutItem</name>
    <message>
        <source>Invalid Keyboard Shortcut</source>
        <translation>無効なキーボードショートカット</translation>
    </message>
    <message>
        <source>That key cannot be used as a shortcut</source>
        <translation>このキーはショートカットに使用できません</translation>
    </message>
    <message>
        <source>Keyboard Shortcut Conflict</source>
        <translation>キーボードショートカットの競合</translation>
    </message>
    <message>
        <source>The new keyboard shortcut conflicts with the shortcut for &apos;%1&apos;.

Do you want to continue?</source>
        <translation>新しいキーボードショートカットは「%1」のショートカットと競合しています。

続行しますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Press shortcut</source>
        <translation>ショートカットキーを押してください</translation>
    </message>
</context>
<context>
    <name>LablelWithButton</name>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>LegalDialog</name>
    <message>
        <source>Legal</source>
        <translation>法的情報</translation>
    </message>
</context>
<context>
    <name>LicenseDialog</name>
    <message>
        <source>License Agreement</source>
        <translation>使用許諾契約</translation>
    </message>
</context>
<context>
    <name>ListingPagesReply</name>
    <message>
        <source>Operation canceled</source>
        <translation>操作をキャンセルしました</translation>
    </message>
</context>
<context>
    <name>LocationFoldersDialog</name>
    <message>
        <source>Location Folders</source>
        <translation>検索フォルダー</translation>
    </message>
    <message>
        <source>Folders searched for missing media (at most %1)</source>
        <translation>見つからないメディアを検索するフォルダー（最大 %1 個）</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>追加...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>No more than %1 location folders can be added. Remove a folder before adding another.</source>
        <translation>検索フォルダーは %1 個までしか追加できません。追加する前にフォルダーを削除してください。</translation>
    </message>
    <message>
        <source>Add Location Folder</source>
        <translation>検索フォルダーを追加</translation>
    </message>
</context>
<context>
    <name>LogDialog</name>
    <message>
        <source>Log Viewer</source>
        <translation>ログビューアー</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Clear Log file</source>
        <translation>ログファイルをクリア</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Are you sure you want to clear this log file?</source>
        <translation>このログファイルをクリアしてもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Korvala Login</source>
        <translation>Korvala ログイン</translation>
    </message>
    <message>
        <source>Create Session</source>
        <translation>セッションを作成</translation>
    </message>
    <message>
        <source>To create a session enter your username and password here.</source>
        <translation>セッションを作成するには、ここにユーザー名とパスワードを入力してください。</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Save username and password</source>
        <translation>ユーザー名とパスワードを保存</translation>
    </message>
    <message>
        <source>Password protect this session</source>
        <translation>このセッションをパスワードで保護する</translation>
    </message>
    <message>
        <source>Join Session</source>
        <translation>セッションに参加</translation>
    </message>
    <message>
        <source>To join a session created by another Korvala user, enter the key here.</source>
        <translation>他の Korvala ユーザーが作成したセッションに参加するには、ここにキーを入力してください。</translation>
    </message>
    <message>
        <source>Session Key:</source>
        <translation>セッションキー：</translation>
    </message>
    <message>
        <source>Session Key</source>
        <translation>セッションキー</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;%1&quot;&gt;Forgot password&lt;/a&gt; or &lt;a href=&quot;%2&quot;&gt;need help&lt;/a&gt;?</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;パスワードをお忘れですか&lt;/a&gt;、または&lt;a href=&quot;%2&quot;&gt;ヘルプが必要ですか&lt;/a&gt;？</translation>
    </message>
    <message>
        <source>Creating A Session</source>
        <translation>セッションを作成しています</translation>
    </message>
    <message>
        <source>You cannot create a session as you are already in an synchronised session.</source>
        <translation>既に同期セッションに参加しているため、セッションを作成できません。</translation>
    </message>
    <message>
        <source>Create Session Failed</source>
        <translation>セッションの作成に失敗しました</translation>
    </message>
    <message>
        <source>Invalid username or password.</source>
        <translation>ユーザー名またはパスワードが無効です。</translation>
    </message>
    <message>
        <source>Connecting to </source>
        <translation>接続先： </translation>
    </message>
    <message>
        <source>Connecting to server...</source>
        <translation>サーバーに接続しています...</translation>
    </message>
    <message>
        <source>Joining A Session</source>
        <translation>セッションに参加しています</translation>
    </message>
    <message>
        <source>You cannot join a session as you are already in a synchronised session.</source>
        <translation>既に同期セッションに参加しているため、セッションに参加できません。</translation>
    </message>
    <message>
        <source>Session Join Failed</source>
        <translation>セッションへの参加に失敗しました</translation>
    </message>
    <message>
        <source>That is not a valid session key.</source>
        <translation>有効なセッションキーではありません。</translation>
    </message>
    <message>
        <source>That is not a valid Korvala 5 key</source>
        <translation>有効な Korvala 5 キーではありません</translation>
    </message>
    <message>
        <source>You currently have files in your playlist, if you continue these files will be removed.</source>
        <translation>プレイリストにファイルがあります。続行するとこれらのファイルは削除されます。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Joining session </source>
        <translation>セッションに参加しています </translation>
    </message>
    <message>
        <source>Connecting to %1</source>
        <translation>%1 に接続しています</translation>
    </message>
    <message>
        <source>Joining Session %1</source>
        <translation>セッション %1 に参加しています</translation>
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
        <translation>Mirelo Web で表示</translation>
    </message>
    <message>
        <source>PlayList:</source>
        <translation>プレイリスト：</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>速度</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同期</translation>
    </message>
    <message>
        <source>Open Share</source>
        <translation>共有を開く</translation>
    </message>
    <message>
        <source>Show notifications</source>
        <translation>通知を表示</translation>
    </message>
    <message>
        <source>Mirelo preferences</source>
        <translation>Mirelo の環境設定</translation>
    </message>
    <message>
        <source>Add files to the playlist or change the current file</source>
        <translation>プレイリストにファイルを追加、または現在のファイルを変更</translation>
    </message>
    <message>
        <source>Click to show the volume slider</source>
        <translation>クリックして音量スライダーを表示</translation>
    </message>
    <message>
        <source>Current time, duration, and time controls</source>
        <translation>現在の時間、長さ、時間のコントロール</translation>
    </message>
    <message>
        <source>Toggle loop mode</source>
        <translation>ループモードの切り替え</translation>
    </message>
    <message>
        <source>Change playback speed</source>
        <translation>再生速度を変更</translation>
    </message>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Set Approval</source>
        <translation>承認を設定</translation>
    </message>
    <message>
        <source>Show Orvane information</source>
        <translation>Orvane の情報を表示</translation>
    </message>
    <message>
        <source>Show Orvane notes</source>
        <translation>Orvane のノートを表示</translation>
    </message>
    <message>
        <source>Step backwards a frame</source>
        <translation>1 フレーム戻る</translation>
    </message>
    <message>
        <source>Start or pause playback</source>
        <translation>再生の開始または一時停止</translation>
    </message>
    <message>
        <source>Step forward a frame</source>
        <translation>1 フレーム進む</translation>
    </message>
    <message>
        <source>Annotation drawing tools</source>
        <translation>アノテーションの描画ツール</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Annotation drawing colour</source>
        <translation>アノテーションの描画カラー</translation>
    </message>
    <message>
        <source>Annotation line size</source>
        <translation>アノテーションの線の太さ</translation>
    </message>
    <message>
        <source>Show comments</source>
        <translation>コメントを表示</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>比較</translation>
    </message>
    <message>
        <source>Show playlist</source>
        <translation>プレイリストを表示</translation>
    </message>
    <message>
        <source>Show or hide sidebar</source>
        <translation>サイドバーの表示/非表示</translation>
    </message>
    <message>
        <source>Show colour grading</source>
        <translation>カラーグレーディングを表示</translation>
    </message>
    <message>
        <source>Show or hide visible timeline</source>
        <translation>ビジュアルタイムラインの表示/非表示</translation>
    </message>
    <message>
        <source>Toggle fullscreen mode</source>
        <translation>フルスクリーンモードの切り替え</translation>
    </message>
    <message>
        <source>Session</source>
        <translation>セッション</translation>
    </message>
    <message>
        <source>Recent Sessions</source>
        <translation>最近使ったセッション</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>アノテーション</translation>
    </message>
    <message>
        <source>Navigate</source>
        <translation>ナビゲート</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>ツール</translation>
    </message>
    <message>
        <source>OCIO Presets</source>
        <translation>OCIO プリセット</translation>
    </message>
    <message>
        <source>Input Colour Space</source>
        <translation>入力カラースペース</translation>
    </message>
    <message>
        <source>Output Colour Space</source>
        <translation>出力カラースペース</translation>
    </message>
    <message>
        <source>Output Channels</source>
        <translation>出力チャンネル</translation>
    </message>
    <message>
        <source>Audio Output</source>
        <translation>オーディオ出力</translation>
    </message>
    <message>
        <source>Tracing</source>
        <translation>トレース</translation>
    </message>
    <message>
        <source>Line Thickness</source>
        <translation>線の太さ</translation>
    </message>
    <message>
        <source>Text Size</source>
        <translation>文字サイズ</translation>
    </message>
    <message>
        <source>Mirelo</source>
        <translation>Mirelo</translation>
    </message>
    <message>
        <source>Dev</source>
        <translation>開発</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source> Debug (Internal)</source>
        <translation> デバッグ（内部）</translation>
    </message>
    <message>
        <source>Korvala5 Menus (internal)</source>
        <translation>Korvala5 メニュー（内部）</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Compare Modes</source>
        <translation>比較モード</translation>
    </message>
    <message>
        <source>Integrations</source>
        <translation>連携</translation>
    </message>
    <message>
        <source>Orvane</source>
        <translation>Orvane</translation>
    </message>
    <message>
        <source>Application UI</source>
        <translation>アプリケーション UI</translation>
    </message>
    <message>
        <source>Web UI</source>
        <translation>Web UI</translation>
    </message>
    <message>
        <source>Flow</source>
        <translation>Flow</translation>
    </message>
    <message>
        <source>Export To PDF</source>
        <translation>PDF に書き出し</translation>
    </message>
    <message>
        <source>Open Session</source>
        <translation>セッションを開く</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Clear Session</source>
        <translation>セッションをクリア</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Save Session</source>
        <translation>セッションを保存</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save Session As...</source>
        <translation>名前を付けてセッションを保存...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+S</source>
        <translation>Ctrl+Shift+S</translation>
    </message>
    <message>
        <source>No Files</source>
        <translation>ファイルなし</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Locate Current Movie</source>
        <translation>現在のムービーを検索</translation>
    </message>
    <message>
        <source>Locate Missing Movies in Folder</source>
        <translation>フォルダー内で見つからないムービーを検索</translation>
    </message>
    <message>
        <source>Add Media...</source>
        <translation>メディアを追加...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>フォルダーを追加...</translation>
    </message>
    <message>
        <source>Ctrl+Shift+F</source>
        <translation>Ctrl+Shift+F</translation>
    </message>
    <message>
        <source>Add Media + Audio...</source>
        <translation>メディア + オーディオを追加...</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Shift+A</source>
        <translation>Ctrl+Alt+Shift+A</translation>
    </message>
    <message>
        <source>Relocate Current Media</source>
        <translation>現在のメディアを再検索</translation>
    </message>
    <message>
        <source>Show Local Files</source>
        <translation>ローカルファイルを表示</translation>
    </message>
    <message>
        <source>Ctrl+Shift+L</source>
        <translation>Ctrl+Shift+L</translation>
    </message>
    <message>
        <source>Previous Movie in Playlist</source>
        <translation>プレイリストの前のムービー</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>PgUp</translation>
    </message>
    <message>
        <source>Next Movie in Playlist</source>
        <translation>プレイリストの次のムービー</translation>
    </message>
    <message>
        <source>PgDown</source>
        <translation>PgDown</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Ctrl+Shift+Z</source>
        <translation>Ctrl+Shift+Z</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Clear Current Frame</source>
        <translation>現在のフレームのアノテーションをクリア</translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <source>Save Current Frame</source>
        <translation>現在のフレームを保存</translation>
    </message>
    <message>
        <source>Alt+A</source>
        <translation>Alt+A</translation>
    </message>
    <message>
        <source>Show Comments</source>
        <translation>コメントを表示</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Bring Selected Annotation To Front</source>
        <translation>選択したアノテーションを最前面へ</translation>
    </message>
    <message>
        <source>Ctrl+B</source>
        <translation>Ctrl+B</translation>
    </message>
    <message>
        <source>Send Selected Annotation To Back</source>
        <translation>選択したアノテーションを最背面へ</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>Once</source>
        <translation>1 回</translation>
    </message>
    <message>
        <source>Ctrl+Shift+O</source>
        <translation>Ctrl+Shift+O</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>ループ</translation>
    </message>
    <message>
        <source>Ctrl+L</source>
        <translation>Ctrl+L</translation>
    </message>
    <message>
        <source>Set In Point</source>
        <translation>イン点を設定</translation>
    </message>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>Set Out Point</source>
        <translation>アウト点を設定</translation>
    </message>
    <message>
        <source>O</source>
        <translation>O</translation>
    </message>
    <message>
        <source>Clear In/Out Points</source>
        <translation>イン点/アウト点をクリア</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Goto Start</source>
        <translation>先頭へ移動</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Goto End</source>
        <translation>末尾へ移動</translation>
    </message>
    <message>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Go To...</source>
        <translation>移動...</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Next Annotation</source>
        <translation>次のアノテーション</translation>
    </message>
    <message>
        <source>Ctrl+Right</source>
        <translation>Ctrl+Right</translation>
    </message>
    <message>
        <source>Previous Annotation</source>
        <translation>前のアノテーション</translation>
    </message>
    <message>
        <source>Ctrl+Left</source>
        <translation>Ctrl+Left</translation>
    </message>
    <message>
        <source>Clear Cached Frames</source>
        <translation>キャッシュしたフレームをクリア</translation>
    </message>
    <message>
        <source>Toggle Side Panel</source>
        <translation>サイドパネルの切り替え</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Half Size</source>
        <translation>1/2 サイズ</translation>
    </message>
    <message>
        <source>Ctrl+1</source>
        <translation>Ctrl+1</translation>
    </message>
    <message>
        <source>Actual Size</source>
        <translation>実際のサイズ</translation>
    </message>
    <message>
        <source>Ctrl+2</source>
        <translation>Ctrl+2</translation>
    </message>
    <message>
        <source>Double Size</source>
        <translation>2 倍サイズ</translation>
    </message>
    <message>
        <source>Ctrl+3</source>
        <translation>Ctrl+3</translation>
    </message>
    <message>
        <source>Fit To Screen</source>
        <translation>画面に合わせる</translation>
    </message>
    <message>
        <source>Ctrl+4</source>
        <translation>Ctrl+4</translation>
    </message>
    <message>
        <source>Render non-scaled 1:1</source>
        <translation>拡大縮小せずにレンダリング 1:1</translation>
    </message>
    <message>
        <source>Ctrl+5</source>
        <translation>Ctrl+5</translation>
    </message>
    <message>
        <source>Fullscreen</source>
        <translation>フルスクリーン</translation>
    </message>
    <message>
        <source>Ctrl+F</source>
        <translation>Ctrl+F</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>ズームイン</translation>
    </message>
    <message>
        <source>=</source>
        <translation>=</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>ズームアウト</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Zoom Reset</source>
        <translation>ズームをリセット</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>出力デバイス</translation>
    </message>
    <message>
        <source>Next Layer</source>
        <translation>次のレイヤー</translation>
    </message>
    <message>
        <source>Alt+Right</source>
        <translation>Alt+Right</translation>
    </message>
    <message>
        <source>Previous Layer</source>
        <translation>前のレイヤー</translation>
    </message>
    <message>
        <source>Alt+Left</source>
        <translation>Alt+Left</translation>
    </message>
    <message>
        <source>Premultiplied Alpha</source>
        <translation>プリマルチプライドアルファ</translation>
    </message>
    <message>
        <source>Premultiplied alpha</source>
        <translation>プリマルチプライドアルファ</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Checkerboard</source>
        <translation>チェッカーボード</translation>
    </message>
    <message>
        <source>Flip</source>
        <translation>上下反転</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Flop</source>
        <translation>左右反転</translation>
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
        <translation>比較を有効にする</translation>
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
        <translation>カラーメーター</translation>
    </message>
    <message>
        <source>Alt+M</source>
        <translation>Alt+M</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>赤</translation>
    </message>
    <message>
        <source>Shift+R</source>
        <translation>Shift+R</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>緑</translation>
    </message>
    <message>
        <source>Shift+G</source>
        <translation>Shift+G</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Shift+B</source>
        <translation>Shift+B</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>アルファ</translation>
    </message>
    <message>
        <source>Shift+A</source>
        <translation>Shift+A</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>Greyscale</source>
        <translation>グレースケール</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>オーディオチャンネル</translation>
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
        <translation>オフ</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>ブラシ</translation>
    </message>
    <message>
        <source>Alt+1</source>
        <translation>Alt+1</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>矢印</translation>
    </message>
    <message>
        <source>Alt+2</source>
        <translation>Alt+2</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>円</translation>
    </message>
    <message>
        <source>Alt+3</source>
        <translation>Alt+3</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>四角形</translation>
    </message>
    <message>
        <source>Alt+4</source>
        <translation>Alt+4</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直線</translation>
    </message>
    <message>
        <source>Alt+5</source>
        <translation>Alt+5</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>クロス</translation>
    </message>
    <message>
        <source>Alt+6</source>
        <translation>Alt+6</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Alt+7</source>
        <translation>Alt+7</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>レーザーポインター</translation>
    </message>
    <message>
        <source>Alt+8</source>
        <translation>Alt+8</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>ズーム</translation>
    </message>
    <message>
        <source>Alt+9</source>
        <translation>Alt+9</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Alt+0</source>
        <translation>Alt+0</translation>
    </message>
    <message>
        <source>Eye Dropper</source>
        <translation>スポイト</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>タイムコード</translation>
    </message>
    <message>
        <source>Ctrl+T</source>
        <translation>Ctrl+T</translation>
    </message>
    <message>
        <source>Drawing Colour</source>
        <translation>描画カラー</translation>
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
        <translation>アセット</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>My Shares</source>
        <translation>自分の共有</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Publish current file via Orvane Connect</source>
        <translation>Orvane Connect で現在のファイルをパブリッシュ</translation>
    </message>
    <message>
        <source>Publish current frame via Orvane Connect</source>
        <translation>Orvane Connect で現在のフレームをパブリッシュ</translation>
    </message>
    <message>
        <source>Purge Temp Files</source>
        <translation>一時ファイルを削除</translation>
    </message>
    <message>
        <source>Clear location cache</source>
        <translation>検索キャッシュをクリア</translation>
    </message>
    <message>
        <source>Refresh Transfer URLs</source>
        <translation>転送 URL を更新</translation>
    </message>
    <message>
        <source>HDR</source>
        <translation>HDR</translation>
    </message>
    <message>
        <source>Add Movie From URL</source>
        <translation>URL からムービーを追加</translation>
    </message>
    <message>
        <source>Scripting</source>
        <translation>スクリプト</translation>
    </message>
    <message>
        <source>Log Viewer</source>
        <translation>ログビューアー</translation>
    </message>
    <message>
        <source>Randomise Flow Host Id</source>
        <translation>Flow のホスト ID をランダム化</translation>
    </message>
    <message>
        <source>Load Subtitle File</source>
        <translation>字幕ファイルを読み込む</translation>
    </message>
    <message>
        <source>Add Test Media</source>
        <translation>テストメディアを追加</translation>
    </message>
    <message>
        <source>Movie Inspector</source>
        <translation>ムービーインスペクター</translation>
    </message>
    <message>
        <source>Contact Support</source>
        <translation>サポートに問い合わせる</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>アップデートを確認</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Import EDL</source>
        <translation>EDL を読み込む</translation>
    </message>
    <message>
        <source>Edit Timeline</source>
        <translation>タイムラインを編集</translation>
    </message>
    <message>
        <source>Edit Associated Clips</source>
        <translation>関連クリップを編集</translation>
    </message>
    <message>
        <source>Add Shotgun Attachment URL</source>
        <translation>Shotgun の添付ファイル URL を追加</translation>
    </message>
    <message>
        <source>Show On Screen Message</source>
        <translation>画面メッセージを表示</translation>
    </message>
    <message>
        <source>Force Crash</source>
        <translation>強制クラッシュ</translation>
    </message>
    <message>
        <source>Pause Main Thread</source>
        <translation>メインスレッドを一時停止</translation>
    </message>
    <message>
        <source>Ctrl+Alt+Shift+P</source>
        <translation>Ctrl+Alt+Shift+P</translation>
    </message>
    <message>
        <source>Hide/Show Mirelo Collections</source>
        <translation>Mirelo コレクションの表示/非表示</translation>
    </message>
    <message>
        <source>AVFoundation Export Current Movie</source>
        <translation>AVFoundation で現在のムービーを書き出し</translation>
    </message>
    <message>
        <source>Force Reviziz Disconnect</source>
        <translation>Reviziz を強制切断</translation>
    </message>
    <message>
        <source>Start or Join Sync Session</source>
        <translation>同期セッションを開始または参加</translation>
    </message>
    <message>
        <source>Leave Sync Session</source>
        <translation>同期セッションから退出</translation>
    </message>
    <message>
        <source>Become Owner of this Session</source>
        <translation>このセッションのオーナーになる</translation>
    </message>
    <message>
        <source>Guests can control</source>
        <translation>ゲストによる操作を許可</translation>
    </message>
    <message>
        <source>Guests can control volume</source>
        <translation>ゲストによる音量操作を許可</translation>
    </message>
    <message>
        <source>Guests can export encrypted media</source>
        <translation>ゲストによる暗号化メディアの書き出しを許可</translation>
    </message>
    <message>
        <source>Add From Server</source>
        <translation>サーバーから追加</translation>
    </message>
    <message>
        <source>Alt+Shift+S</source>
        <translation>Alt+Shift+S</translation>
    </message>
    <message>
        <source>Add OTIO File</source>
        <translation>OTIO ファイルを追加</translation>
    </message>
    <message>
        <source>Export Sequence to OTIO</source>
        <translation>シーケンスを OTIO に書き出し</translation>
    </message>
    <message>
        <source>Add Blackboard</source>
        <translation>黒板を追加</translation>
    </message>
    <message>
        <source>Add Whiteboard</source>
        <translation>ホワイトボードを追加</translation>
    </message>
    <message>
        <source>Locate Missing Media</source>
        <translation>見つからないメディアを検索</translation>
    </message>
    <message>
        <source>Location Folders</source>
        <translation>検索フォルダー</translation>
    </message>
    <message>
        <source>Previous Group in Playlist</source>
        <translation>プレイリストの前のグループ</translation>
    </message>
    <message>
        <source>Meta+PgUp</source>
        <translation>Meta+PgUp</translation>
    </message>
    <message>
        <source>Next Group in Playlist</source>
        <translation>プレイリストの次のグループ</translation>
    </message>
    <message>
        <source>Meta+PgDown</source>
        <translation>Meta+PgDown</translation>
    </message>
    <message>
        <source>Reset All Play Positions</source>
        <translation>すべての再生位置をリセット</translation>
    </message>
    <message>
        <source>Add Frame Marker</source>
        <translation>フレームマーカーを追加</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Clear Frame Marker on Current Frame</source>
        <translation>現在のフレームのフレームマーカーをクリア</translation>
    </message>
    <message>
        <source>Clear All Frame Markers on Current Movie</source>
        <translation>現在のムービーのフレームマーカーをすべてクリア</translation>
    </message>
    <message>
        <source>Ping Pong</source>
        <translation>ピンポン再生</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>360 Video</source>
        <translation>360 度ビデオ</translation>
    </message>
    <message>
        <source>Use A colour settings on B</source>
        <translation>A のカラー設定を B に使用</translation>
    </message>
    <message>
        <source>Use colour settings from media A on media B</source>
        <translation>メディア A のカラー設定をメディア B に使用</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <translation>Alt+S</translation>
    </message>
    <message>
        <source>Show A</source>
        <translation>A を表示</translation>
    </message>
    <message>
        <source>Show the A file</source>
        <translation>A のファイルを表示</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Show B</source>
        <translation>B を表示</translation>
    </message>
    <message>
        <source>Show the B file</source>
        <translation>B のファイルを表示</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Cycle Modes</source>
        <translation>モードを順に切り替え</translation>
    </message>
    <message>
        <source>Cycle through different compare modes</source>
        <translation>比較モードを順に切り替えます</translation>
    </message>
    <message>
        <source>Alt+O</source>
        <translation>Alt+O</translation>
    </message>
    <message>
        <source>Apply Colour Settings</source>
        <translation>カラー設定を適用</translation>
    </message>
    <message>
        <source>Alt+F</source>
        <translation>Alt+F</translation>
    </message>
    <message>
        <source>Copy Colour Settings</source>
        <translation>カラー設定をコピー</translation>
    </message>
    <message>
        <source>Alt+H</source>
        <translation>Alt+H</translation>
    </message>
    <message>
        <source>Paste Colour Settings</source>
        <translation>カラー設定を貼り付け</translation>
    </message>
    <message>
        <source>Alt+J</source>
        <translation>Alt+J</translation>
    </message>
    <message>
        <source>Ghosting</source>
        <translation>ゴースト表示</translation>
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
        <translation>オーディオ同期</translation>
    </message>
    <message>
        <source>Audio synchronization</source>
        <translation>オーディオ同期</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Move Audio Forward</source>
        <translation>オーディオを前へ移動</translation>
    </message>
    <message>
        <source>Move audio sync forward</source>
        <translation>オーディオ同期を前へ移動</translation>
    </message>
    <message>
        <source>Ctrl+Shift+]</source>
        <translation>Ctrl+Shift+]</translation>
    </message>
    <message>
        <source>Move Audio Backward</source>
        <translation>オーディオを後ろへ移動</translation>
    </message>
    <message>
        <source>Move audio sync backward</source>
        <translation>オーディオ同期を後ろへ移動</translation>
    </message>
    <message>
        <source>Ctrl+Shift+[</source>
        <translation>Ctrl+Shift+[</translation>
    </message>
    <message>
        <source>Masking</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Ctrl+M</source>
        <translation>Ctrl+M</translation>
    </message>
    <message>
        <source>Enable Mask</source>
        <translation>マスクを有効にする</translation>
    </message>
    <message>
        <source>Ctrl+Alt+M</source>
        <translation>Ctrl+Alt+M</translation>
    </message>
    <message>
        <source>Modify Frame Rate</source>
        <translation>フレームレートの変更</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>ブラウズ</translation>
    </message>
    <message>
        <source>Add Notes</source>
        <translation>ノートを追加</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>ノート</translation>
    </message>
    <message>
        <source>Refresh Views</source>
        <translation>ビューを更新</translation>
    </message>
    <message>
        <source>Flow Preferences</source>
        <translation>Flow の環境設定</translation>
    </message>
    <message>
        <source>Take Ownership Of Files</source>
        <translation>ファイルの所有権を取得</translation>
    </message>
    <message>
        <source>Publish Image Sequence</source>
        <translation>画像シーケンスをパブリッシュ</translation>
    </message>
    <message>
        <source>Clear All Frames On Movie</source>
        <translation>ムービーのすべてのフレームのアノテーションをクリア</translation>
    </message>
    <message>
        <source>Ctrl+Shift+E</source>
        <translation>Ctrl+Shift+E</translation>
    </message>
    <message>
        <source>Save All Annotated Frames On Current Movie</source>
        <translation>現在のムービーのアノテーション付きフレームをすべて保存</translation>
    </message>
    <message>
        <source>Alt+Shift+A</source>
        <translation>Alt+Shift+A</translation>
    </message>
    <message>
        <source>Save All Annotated Frames In Playlist</source>
        <translation>プレイリストのアノテーション付きフレームをすべて保存</translation>
    </message>
    <message>
        <source>Meta+Alt+Shift+A</source>
        <translation>Meta+Alt+Shift+A</translation>
    </message>
    <message>
        <source>Notes and Annotations</source>
        <translation>ノートとアノテーション</translation>
    </message>
    <message>
        <source>Notes Only</source>
        <translation>ノートのみ</translation>
    </message>
    <message>
        <source>Show Playlist</source>
        <translation>プレイリストを表示</translation>
    </message>
    <message>
        <source>Locate Current Media</source>
        <translation>現在のメディアを検索</translation>
    </message>
    <message>
        <source>Start Sync Session</source>
        <translation>同期セッションを開始</translation>
    </message>
    <message>
        <source>Join Sync Session</source>
        <translation>同期セッションに参加</translation>
    </message>
    <message>
        <source>OTIO</source>
        <translation>OTIO</translation>
    </message>
    <message>
        <source>Show Share Participants</source>
        <translation>共有の参加者を表示</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>法的情報</translation>
    </message>
    <message>
        <source>PlayAll</source>
        <translation>すべて再生</translation>
    </message>
    <message>
        <source>Unlocate Current Media</source>
        <translation>現在のメディアの検索結果を解除</translation>
    </message>
    <message>
        <source>Edit Sequence</source>
        <translation>シーケンスを編集</translation>
    </message>
    <message>
        <source>Colour Picker</source>
        <translation>カラーピッカー</translation>
    </message>
    <message>
        <source>Korvala 4</source>
        <translation>Korvala 4</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Variable Alpha</source>
        <translation>可変アルファ</translation>
    </message>
    <message>
        <source>Mixed Korvala 4 and 5</source>
        <translation>Korvala 4 と 5 の混在</translation>
    </message>
    <message>
        <source>Variable Thickness</source>
        <translation>可変の太さ</translation>
    </message>
    <message>
        <source>Enable Wacom</source>
        <translation>Wacom を有効にする</translation>
    </message>
    <message>
        <source>Timeline Widget</source>
        <translation>タイムラインウィジェット</translation>
    </message>
    <message>
        <source>Timeline Thumbnails</source>
        <translation>タイムラインのサムネイル</translation>
    </message>
    <message>
        <source>Minimal Timeline</source>
        <translation>ミニマルタイムライン</translation>
    </message>
    <message>
        <source>Run Encryptor Test</source>
        <translation>暗号化テストを実行</translation>
    </message>
    <message>
        <source>Open temp folder</source>
        <translation>一時フォルダーを開く</translation>
    </message>
    <message>
        <source>Show all annotations on frame</source>
        <translation>フレームのすべてのアノテーションを表示</translation>
    </message>
    <message>
        <source>Join Sync</source>
        <translation>同期に参加</translation>
    </message>
    <message>
        <source>Toggle Banner</source>
        <translation>バナーの切り替え</translation>
    </message>
    <message>
        <source>Export Current Movie</source>
        <translation>現在のムービーを書き出し</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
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
        <translation>パスワード保護された PDF</translation>
    </message>
    <message>
        <source>Mixed</source>
        <translation>混在</translation>
    </message>
    <message>
        <source>Approved</source>
        <translation>承認済み</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>Collection Share</source>
        <translation>コレクションの共有</translation>
    </message>
    <message>
        <source>Asset Share</source>
        <translation>アセットの共有</translation>
    </message>
    <message>
        <source>Playlist Share</source>
        <translation>プレイリストの共有</translation>
    </message>
    <message>
        <source>Local File</source>
        <translation>ローカルファイル</translation>
    </message>
    <message>
        <source>Leaving Share.</source>
        <translation>共有から退出します。</translation>
    </message>
    <message>
        <source>Are you sure you want to leave this share?</source>
        <translation>この共有から退出してもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Unable to upload files to Mirelo.</source>
        <translation>Mirelo にファイルをアップロードできません。</translation>
    </message>
    <message>
        <source>To upload files you must first be logged into Mirelo. Do you want to leave this share and log into Mirelo?</source>
        <translation>ファイルをアップロードするには、まず Mirelo にログインする必要があります。この共有から退出して Mirelo にログインしますか？</translation>
    </message>
    <message>
        <source>To upload files to Mirelo you must first be logged into Mirelo.</source>
        <translation>Mirelo にファイルをアップロードするには、まず Mirelo にログインする必要があります。</translation>
    </message>
    <message>
        <source>Load Subtitles</source>
        <translation>字幕を読み込む</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Save the drawings and playlist in this session?</source>
        <translation>このセッションの描画とプレイリストを保存しますか？</translation>
    </message>
    <message>
        <source>If you save this session, the playlist and all drawings will be saved.  You can load the file into a new session at a later date.</source>
        <translation>このセッションを保存すると、プレイリストとすべての描画が保存されます。後でこのファイルを新しいセッションに読み込むことができます。</translation>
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
        <translation>ムービーのすべての描画をクリア</translation>
    </message>
    <message>
        <source>Warning, this task cannot be undone.</source>
        <translation>警告：この操作は元に戻せません。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>360 Annotations</source>
        <translation>360 度アノテーション</translation>
    </message>
    <message>
        <source>This media contains annotations made whilst 360 mode was enabled.

Do you want to enable 360 mode?</source>
        <translation>このメディアには 360 度モードで作成されたアノテーションが含まれています。

360 度モードを有効にしますか？</translation>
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
        <translation>ファイルピッカー</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>フィードバック</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>orvane Server Settings</source>
        <translation>orvane サーバーの設定</translation>
    </message>
    <message>
        <source>%1 has not been setup to work with your orvane server, do you want to setup now?</source>
        <translation>%1 は orvane サーバーで使用するように設定されていません。今すぐ設定しますか？</translation>
    </message>
    <message>
        <source>Flow Host Id Change Error</source>
        <translation>Flow ホスト ID の変更エラー</translation>
    </message>
    <message>
        <source>You cannot change the host Id whilst logged into Flow</source>
        <translation>Flow にログインしている間はホスト ID を変更できません</translation>
    </message>
    <message>
        <source>Flow Host Id Change</source>
        <translation>Flow ホスト ID の変更</translation>
    </message>
    <message>
        <source>Flow host Id will be randomised</source>
        <translation>Flow のホスト ID がランダム化されます</translation>
    </message>
    <message>
        <source>Flow host Id will be reverted back to correct Id</source>
        <translation>Flow のホスト ID が正しい ID に戻されます</translation>
    </message>
    <message>
        <source>Could not open a web browser</source>
        <translation>Web ブラウザーを開けませんでした</translation>
    </message>
    <message>
        <source>Purge Temp Folders</source>
        <translation>一時フォルダーを削除</translation>
    </message>
    <message>
        <source>Are you sure you want to purge the temp folders?</source>
        <translation>一時フォルダーを削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>%1 temp folder(s) purged</source>
        <translation>%1 個の一時フォルダーを削除しました</translation>
    </message>
    <message>
        <source>Frame Cache Cleared</source>
        <translation>フレームキャッシュをクリアしました</translation>
    </message>
    <message>
        <source>The frame cache was successfully cleared.</source>
        <translation>フレームキャッシュを正常にクリアしました。</translation>
    </message>
    <message>
        <source>Are you sure you want to force a crash?</source>
        <translation>強制的にクラッシュさせてもよろしいですか？</translation>
    </message>
    <message>
        <source>Enter duration in seconds</source>
        <translation>時間を秒単位で入力</translation>
    </message>
    <message>
        <source>Main thread now active!!!</source>
        <translation>メインスレッドがアクティブになりました！！！</translation>
    </message>
    <message>
        <source>Exporting To %1</source>
        <translation>%1 に書き出しています</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to %1.</source>
        <translation>%1 に書き出すフレームまたはノートがありません。</translation>
    </message>
    <message>
        <source>Saving Annotated Frames</source>
        <translation>アノテーション付きフレームを保存しています</translation>
    </message>
    <message>
        <source>Exporting To Mirelo</source>
        <translation>Mirelo に書き出しています</translation>
    </message>
    <message>
        <source>You are currently not logged into Mirelo</source>
        <translation>現在 Mirelo にログインしていません</translation>
    </message>
    <message>
        <source>Exporting To orvane</source>
        <translation>orvane に書き出しています</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to orvane.</source>
        <translation>orvane に書き出すフレームまたはノートがありません。</translation>
    </message>
    <message>
        <source>Exporting To Flow</source>
        <translation>Flow に書き出しています</translation>
    </message>
    <message>
        <source>Notes or annotations could not be exported due to a host name error.</source>
        <translation>ホスト名のエラーにより、ノートまたはアノテーションを書き出せませんでした。</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to Flow.</source>
        <translation>Flow に書き出すフレームまたはノートがありません。</translation>
    </message>
    <message>
        <source>Some notes or annotations could not be exported due to a host name error.</source>
        <translation>ホスト名のエラーにより、一部のノートまたはアノテーションを書き出せませんでした。</translation>
    </message>
    <message>
        <source>Add Movies</source>
        <translation>ムービーを追加</translation>
    </message>
    <message>
        <source>Add OTIO files</source>
        <translation>OTIO ファイルを追加</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>フォルダーを選択</translation>
    </message>
    <message>
        <source>Add from URL</source>
        <translation>URL から追加</translation>
    </message>
    <message>
        <source>Enter URL</source>
        <translation>URL を入力</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>Unable to add Test Media</source>
        <translation>テストメディアを追加できません</translation>
    </message>
    <message>
        <source>Test Media can not be added to Mirelo Shares.</source>
        <translation>テストメディアは Mirelo の共有に追加できません。</translation>
    </message>
    <message>
        <source>Locate Movie</source>
        <translation>ムービーを検索</translation>
    </message>
    <message>
        <source>Relocate Media</source>
        <translation>メディアを再検索</translation>
    </message>
    <message>
        <source>Location Cache</source>
        <translation>検索キャッシュ</translation>
    </message>
    <message>
        <source>The location cache is now empty.</source>
        <translation>検索キャッシュを空にしました。</translation>
    </message>
    <message>
        <source>Refresh URL&apos;S</source>
        <translation>URL を更新</translation>
    </message>
    <message>
        <source>Reset All Frame Positions</source>
        <translation>すべてのフレーム位置をリセット</translation>
    </message>
    <message>
        <source>Are you sure you want to reset all the frame positions in your playlist?</source>
        <translation>プレイリストのすべてのフレーム位置をリセットしてもよろしいですか？</translation>
    </message>
    <message>
        <source>START SYNC</source>
        <translation>同期を開始</translation>
    </message>
    <message>
        <source>Unable To Saving Frame</source>
        <translation>フレームを保存できません</translation>
    </message>
    <message>
        <source>Save frame has been disabled by the host</source>
        <translation>ホストによりフレームの保存が無効になっています</translation>
    </message>
    <message>
        <source>Error Saving Frame</source>
        <translation>フレームの保存エラー</translation>
    </message>
    <message>
        <source>Saving Frame</source>
        <translation>フレームを保存しています</translation>
    </message>
    <message>
        <source>There are no annotated frames to save.</source>
        <translation>保存するアノテーション付きフレームがありません。</translation>
    </message>
    <message>
        <source>Exporting To PDF</source>
        <translation>PDF に書き出しています</translation>
    </message>
    <message>
        <source>There are no notes to export to a PDF.</source>
        <translation>PDF に書き出すノートがありません。</translation>
    </message>
    <message>
        <source>There are no frames or notes to export to a PDF.</source>
        <translation>PDF に書き出すフレームまたはノートがありません。</translation>
    </message>
    <message>
        <source>Unable To Export OTIO File</source>
        <translation>OTIO ファイルを書き出せません</translation>
    </message>
    <message>
        <source>The sequence contains encrypted media. Encrypted media can not be exported within an OTIO.</source>
        <translation>シーケンスに暗号化されたメディアが含まれています。暗号化されたメディアは OTIO に書き出せません。</translation>
    </message>
    <message>
        <source>Export to OTIO</source>
        <translation>OTIO に書き出し</translation>
    </message>
    <message>
        <source>Missing orvane Credentials</source>
        <translation>orvane の認証情報がありません</translation>
    </message>
    <message>
        <source>No valid orvane credentials could be found. Please ensure either you are logged into orvane connect, or valid orvane credentials have been setup within %1</source>
        <translation>有効な orvane の認証情報が見つかりませんでした。orvane connect にログインしているか、%1 で有効な orvane の認証情報が設定されていることを確認してください</translation>
    </message>
    <message>
        <source>Mismatch orvane Credentials</source>
        <translation>orvane の認証情報が一致しません</translation>
    </message>
    <message>
        <source>The credentials used in orvane connect do not match those used by %1. In order for the publish to proceed you must use connect&apos;s credentials, do you wish to continue using connect&apos;s credentials.</source>
        <translation>orvane connect で使用している認証情報が %1 のものと一致しません。パブリッシュを続けるには connect の認証情報を使用する必要があります。connect の認証情報を使用して続行しますか？</translation>
    </message>
    <message>
        <source>Export Error</source>
        <translation>書き出しエラー</translation>
    </message>
    <message>
        <source>AVFoundation not supported</source>
        <translation>AVFoundation はサポートされていません</translation>
    </message>
    <message>
        <source>Leave Session</source>
        <translation>セッションから退出</translation>
    </message>
    <message>
        <source>Are you sure you want to leave this synchronised session?</source>
        <translation>この同期セッションから退出してもよろしいですか？</translation>
    </message>
    <message>
        <source>Do you want to close or leave this session?</source>
        <translation>このセッションを閉じますか、それとも退出しますか？</translation>
    </message>
    <message>
        <source>If you close this session any actions performed by other participants in this session will not be seen by anybody else.</source>
        <translation>このセッションを閉じると、他の参加者が行った操作は誰にも表示されなくなります。</translation>
    </message>
    <message>
        <source>Close Session</source>
        <translation>セッションを閉じる</translation>
    </message>
    <message>
        <source>Are you sure you want to close this session? Any actions performed by other participants in this session will not be seen by anybody else.</source>
        <translation>このセッションを閉じてもよろしいですか？他の参加者が行った操作は誰にも表示されなくなります。</translation>
    </message>
    <message>
        <source>Error becoming a session owner</source>
        <translation>セッションのオーナーになれませんでした</translation>
    </message>
    <message>
        <source>You are currently offline.</source>
        <translation>現在オフラインです。</translation>
    </message>
    <message>
        <source>You are already an owner of this session.</source>
        <translation>既にこのセッションのオーナーです。</translation>
    </message>
    <message>
        <source>To become an owner of this session please enter your username and password.</source>
        <translation>このセッションのオーナーになるには、ユーザー名とパスワードを入力してください。</translation>
    </message>
    <message>
        <source>Invalid username or password.</source>
        <translation>ユーザー名またはパスワードが無効です。</translation>
    </message>
    <message>
        <source>Load Session</source>
        <translation>セッションを読み込む</translation>
    </message>
    <message>
        <source>Could not open file</source>
        <translation>ファイルを開けませんでした</translation>
    </message>
    <message>
        <source>Either the file does not exist or you do not have the permissions to open it.

Remove file from recent files?</source>
        <translation>ファイルが存在しないか、開く権限がありません。

最近使ったファイルから削除しますか？</translation>
    </message>
    <message>
        <source>Clear Recent Sessions</source>
        <translation>最近使ったセッションをクリア</translation>
    </message>
    <message>
        <source>Are you sure you want to clear this session? This will remove all your files from the current session.</source>
        <translation>このセッションをクリアしてもよろしいですか？現在のセッションからすべてのファイルが削除されます。</translation>
    </message>
    <message>
        <source>Show Side Panel</source>
        <translation>サイドパネルを表示</translation>
    </message>
    <message>
        <source>Hide Side Panel</source>
        <translation>サイドパネルを非表示</translation>
    </message>
    <message>
        <source>Leave Share</source>
        <translation>共有から退出</translation>
    </message>
    <message>
        <source>Leave this share</source>
        <translation>この共有から退出</translation>
    </message>
    <message>
        <source>Open a share using a Share Link</source>
        <translation>共有リンクで共有を開く</translation>
    </message>
    <message>
        <source>Leave Sync</source>
        <translation>同期から退出</translation>
    </message>
    <message>
        <source>Join the Sync review?</source>
        <translation>同期レビューに参加しますか？</translation>
    </message>
    <message>
        <source>A Sync review is active. Do you want to join?</source>
        <translation>同期レビューが進行中です。参加しますか？</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>参加</translation>
    </message>
    <message>
        <source>Unable To Join Or Create Session</source>
        <translation>セッションに参加または作成できません</translation>
    </message>
    <message>
        <source>You cannot join or create a session as you are already in a synchronised session.</source>
        <translation>既に同期セッションに参加しているため、セッションに参加または作成できません。</translation>
    </message>
    <message>
        <source>Session Key Copied</source>
        <translation>セッションキーをコピーしました</translation>
    </message>
    <message>
        <source>The session key has been copied to the clipboard.</source>
        <translation>セッションキーをクリップボードにコピーしました。</translation>
    </message>
    <message>
        <source>Please confirm your identify to annotate</source>
        <translation>アノテーションするには本人確認を行ってください</translation>
    </message>
    <message>
        <source>Please identify yourself to annotate</source>
        <translation>アノテーションするには名前を入力してください</translation>
    </message>
    <message>
        <source>Please confirm your identify to comment</source>
        <translation>コメントするには本人確認を行ってください</translation>
    </message>
    <message>
        <source>Please identify yourself to comment</source>
        <translation>コメントするには名前を入力してください</translation>
    </message>
    <message>
        <source>Please confirm your identify to join sync</source>
        <translation>同期に参加するには本人確認を行ってください</translation>
    </message>
    <message>
        <source>Please identify yourself to join sync</source>
        <translation>同期に参加するには名前を入力してください</translation>
    </message>
    <message>
        <source>Your email helps us recognise you - we’ll never use it for spam or share it with anyone.</source>
        <translation>メールアドレスはご本人の確認に使用します。迷惑メールに使用したり、第三者と共有したりすることはありません。</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Invalid Email Address</source>
        <translation>無効なメールアドレス</translation>
    </message>
    <message>
        <source>Please use a valid email address</source>
        <translation>有効なメールアドレスを入力してください</translation>
    </message>
    <message>
        <source>Share Link Copied</source>
        <translation>共有リンクをコピーしました</translation>
    </message>
    <message>
        <source>The share link has been copied to the clipboard.</source>
        <translation>共有リンクをクリップボードにコピーしました。</translation>
    </message>
    <message>
        <source>Unable To Show Participants</source>
        <translation>参加者を表示できません</translation>
    </message>
    <message>
        <source>You must be in a share to see the share participants.</source>
        <translation>共有の参加者を表示するには共有に参加している必要があります。</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>フィート</translation>
    </message>
    <message>
        <source>Timecode Settings</source>
        <translation>タイムコードの設定</translation>
    </message>
    <message>
        <source>Your session key is </source>
        <translation>セッションキー： </translation>
    </message>
    <message>
        <source>Give this key to whomever you would like to join this sync session.
If you require this key later, it is available at the bottom of this window.</source>
        <translation>この同期セッションに参加してほしい人にこのキーを伝えてください。
このキーは後からこのウィンドウの下部でも確認できます。</translation>
    </message>
    <message>
        <source>Open a saved session or add media to start playing</source>
        <translation>保存したセッションを開くか、メディアを追加して再生を始めましょう</translation>
    </message>
    <message>
        <source>
Downloading: %1%</source>
        <translation>
ダウンロード中：%1%</translation>
    </message>
    <message>
        <source>Encrypted File</source>
        <translation>暗号化されたファイル</translation>
    </message>
    <message>
        <source>Downloading files for this sequence.</source>
        <translation>このシーケンスのファイルをダウンロードしています。</translation>
    </message>
    <message>
        <source>Invalid sequence file, missing sequence member.</source>
        <translation>無効なシーケンスファイルです。シーケンスのメンバーがありません。</translation>
    </message>
    <message>
        <source>Invalid File</source>
        <translation>無効なファイル</translation>
    </message>
    <message>
        <source>This movie is unlocated, click here to locate</source>
        <translation>このムービーの場所が不明です。ここをクリックして検索してください</translation>
    </message>
    <message>
        <source>Add media to start playing</source>
        <translation>メディアを追加して再生を始めましょう</translation>
    </message>
    <message>
        <source>Media could not be loaded</source>
        <translation>メディアを読み込めませんでした</translation>
    </message>
    <message>
        <source>Audio offset: %1 frame</source>
        <translation>オーディオオフセット：%1 フレーム</translation>
    </message>
    <message>
        <source>Audio offset: %1 frames</source>
        <translation>オーディオオフセット：%1 フレーム</translation>
    </message>
    <message>
        <source>Audio offset: %1s</source>
        <translation>オーディオオフセット：%1 秒</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>アドレスをコピー</translation>
    </message>
    <message>
        <source>Transfer Accounts</source>
        <translation>転送アカウント</translation>
    </message>
    <message>
        <source>every file name for the frame is taken</source>
        <translation>このフレームに使えるファイル名がすべて使用済みです</translation>
    </message>
    <message>
        <source>Unsaved Work</source>
        <translation>未保存の作業</translation>
    </message>
    <message>
        <source>Open the work autosaved at %1?</source>
        <translation>%1 に自動保存された作業を開きますか？</translation>
    </message>
    <message>
        <source>Could not open the session &apos;%1&apos;</source>
        <translation>セッション「%1」を開けませんでした</translation>
    </message>
    <message>
        <source>Subtitles Off</source>
        <translation>字幕オフ</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>承認</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>却下</translation>
    </message>
    <message>
        <source>Cancel Request</source>
        <translation>依頼を取り消す</translation>
    </message>
    <message>
        <source>Remove Approval</source>
        <translation>承認を取り消す</translation>
    </message>
    <message>
        <source>Remove Reject</source>
        <translation>却下を取り消す</translation>
    </message>
    <message>
        <source>These files do not exist and were not added:</source>
        <translation>次のファイルは存在しないため追加されませんでした:</translation>
    </message>
    <message>
        <source>Media (%1)</source>
        <translation>メディア (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a file that exists.</source>
        <translation>「%1」は存在するファイルではありません。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; cannot be this item&apos;s media: a .%2 file is none of the types it can be (%3).</source>
        <translation>「%1」はこの項目のメディアにできません: .%2 ファイルは使用できる種類 (%3) のいずれでもありません。</translation>
    </message>
    <message>
        <source>Frame %1 is missing from the media: it could not be read, and nothing was saved.</source>
        <translation>メディアにフレーム %1 がありません: 読み込めなかったため、何も保存されませんでした。</translation>
    </message>
    <message>
        <source>The PDF of the notes and frames was not made.</source>
        <translation>ノートとフレームの PDF は作成されませんでした。</translation>
    </message>
    <message>
        <source>The auto-save folder %1 does not take the unsaved work: %2</source>
        <translation>自動保存フォルダー %1 に未保存の作業を保存できません：%2</translation>
    </message>
    <message>
        <source>The work is not saved anywhere.</source>
        <translation>作業はどこにも保存されていません。</translation>
    </message>
    <message>
        <source>The work is kept in %1 instead.</source>
        <translation>作業は代わりに %1 に保存されています。</translation>
    </message>
    <message>
        <source>Auto-Save</source>
        <translation>自動保存</translation>
    </message>
    <message>
        <source>%1 Deleted</source>
        <translation>%1 削除済み</translation>
    </message>
    <message>
        <source>%1 Promoted to %2</source>
        <translation>%1 昇格済み → %2</translation>
    </message>
    <message>
        <source>No e-mail program could be opened. Please write to:

%1</source>
        <translation>メールプログラムを開けませんでした。次の宛先までご連絡ください：

%1</translation>
    </message>
    <message>
        <source>Could not open a web browser. The address is:

%1</source>
        <translation>Web ブラウザーを開けませんでした。アドレス：

%1</translation>
    </message>
    <message>
        <source>Error saving frame for movie %1

%2:
%3</source>
        <translation>ムービー %1 のフレームを保存できませんでした

%2：
%3</translation>
    </message>
    <message>
        <source>The following folder does not exist

%1</source>
        <translation>次のフォルダーは存在しません

%1</translation>
    </message>
    <message>
        <source>The OTIO file could not be written:

%1

%2</source>
        <translation>OTIO ファイルを書き込めませんでした：

%1

%2</translation>
    </message>
</context>
<context>
    <name>MaskingDialog</name>
    <message>
        <source>Masking</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>マスク</translation>
    </message>
    <message>
        <source>Remove custom mask</source>
        <translation>カスタムマスクを削除</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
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
        <translation>中央揃え</translation>
    </message>
    <message>
        <source>Enable Mask</source>
        <translation>マスクを有効にする</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>調整</translation>
    </message>
    <message>
        <source>Apply to all movies</source>
        <translation>すべてのムービーに適用</translation>
    </message>
</context>
<context>
    <name>MediaPlusAudioDialog</name>
    <message>
        <source>Media Plus Audio</source>
        <translation>メディア + オーディオ</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>メディア</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Choose Media</source>
        <translation>メディアを選択</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Choose Audio</source>
        <translation>オーディオを選択</translation>
    </message>
    <message>
        <source>Audio Files (*.wav *.aif *.aiff *.mp3 *.m4a *.aac *.flac *.ogg);;All Files (*)</source>
        <translation>オーディオファイル (*.wav *.aif *.aiff *.mp3 *.m4a *.aac *.flac *.ogg);;すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>Mirelo</name>
    <message>
        <source>Error, code </source>
        <translation>エラー、コード </translation>
    </message>
    <message>
        <source>unexpected reply</source>
        <translation>予期しない応答</translation>
    </message>
    <message>
        <source>Signed out</source>
        <translation>サインアウトしました</translation>
    </message>
    <message>
        <source>Invalid comment id</source>
        <translation>無効なコメント ID</translation>
    </message>
    <message>
        <source>Could Not Find Mount Point</source>
        <translation>マウントポイントが見つかりません</translation>
    </message>
    <message>
        <source>. Please select the directory where the NSG is mounted on the local system.</source>
        <translation>。NSG がローカルシステムにマウントされているフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Select Mount Point</source>
        <translation>マウントポイントを選択</translation>
    </message>
    <message>
        <source>Missing File</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>Generating checksum</source>
        <translation>チェックサムを生成しています</translation>
    </message>
    <message>
        <source>Error generating md5</source>
        <translation>MD5 の生成エラー</translation>
    </message>
    <message>
        <source>Setting up in mirelo</source>
        <translation>mirelo で設定しています</translation>
    </message>
    <message>
        <source>Error creating asset</source>
        <translation>アセットの作成エラー</translation>
    </message>
    <message>
        <source>Error creating format for asset</source>
        <translation>アセットのフォーマット作成エラー</translation>
    </message>
    <message>
        <source>Error creating file set</source>
        <translation>ファイルセットの作成エラー</translation>
    </message>
    <message>
        <source>Queued upload</source>
        <translation>アップロード待ち</translation>
    </message>
    <message>
        <source>Error uploading file</source>
        <translation>ファイルのアップロードエラー</translation>
    </message>
    <message>
        <source>File to upload could not be opened</source>
        <translation>アップロードするファイルを開けませんでした</translation>
    </message>
    <message>
        <source>Configuring uploaded file</source>
        <translation>アップロードしたファイルを設定しています</translation>
    </message>
    <message>
        <source>Error finalising published file</source>
        <translation>パブリッシュしたファイルの確定エラー</translation>
    </message>
    <message>
        <source>Error generating keyframes for published file</source>
        <translation>パブリッシュしたファイルのキーフレーム生成エラー</translation>
    </message>
    <message>
        <source>Upload complete</source>
        <translation>アップロード完了</translation>
    </message>
    <message>
        <source>Setting up files on NSG</source>
        <translation>NSG 上でファイルを設定しています</translation>
    </message>
    <message>
        <source>Error getting uploaded file URL</source>
        <translation>アップロードしたファイルの URL 取得エラー</translation>
    </message>
    <message>
        <source>Uploading file</source>
        <translation>ファイルをアップロードしています</translation>
    </message>
    <message>
        <source>Use proxy file or NSG hosted media</source>
        <translation>プロキシファイルまたは NSG 上のメディアを使用</translation>
    </message>
    <message>
        <source>Do you want to download the proxy file, or login to Mirelo and use media located on your NSG?</source>
        <translation>プロキシファイルをダウンロードしますか？それとも Mirelo にログインして NSG 上のメディアを使用しますか？</translation>
    </message>
    <message>
        <source>Login to Mirelo</source>
        <translation>Mirelo にログイン</translation>
    </message>
    <message>
        <source>Download proxy file</source>
        <translation>プロキシファイルをダウンロード</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>no reply for %1 s</source>
        <translation>%1 秒間応答がありません</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>アップロードエラー</translation>
    </message>
    <message>
        <source>Finalising upload</source>
        <translation>アップロードを完了しています</translation>
    </message>
    <message>
        <source>Starting Upload</source>
        <translation>アップロードを開始しています</translation>
    </message>
    <message>
        <source>Upload Error: the Mirelo Agent has not answered for %1 s</source>
        <translation>アップロードエラー：Mirelo Agent から %1 秒間応答がありません</translation>
    </message>
    <message>
        <source>Upload Paused</source>
        <translation>アップロード一時停止</translation>
    </message>
    <message>
        <source>Upload Complete</source>
        <translation>アップロード完了</translation>
    </message>
    <message>
        <source>Error creating format</source>
        <translation>フォーマットの作成エラー</translation>
    </message>
    <message>
        <source>Local filepath not valid for asset </source>
        <translation>アセットのローカルファイルパスが無効です： </translation>
    </message>
    <message>
        <source>Error registering published proxy file</source>
        <translation>パブリッシュしたプロキシファイルの登録エラー</translation>
    </message>
    <message>
        <source>Error copying frame to NSG</source>
        <translation>NSG へのフレームのコピーエラー</translation>
    </message>
    <message>
        <source>Error getting proxy file download URL</source>
        <translation>プロキシファイルのダウンロード URL 取得エラー</translation>
    </message>
    <message>
        <source>Exporting Notes to Mirelo</source>
        <translation>Mirelo にノートを書き出しています</translation>
    </message>
    <message>
        <source>frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Mirelo Notes</source>
        <translation>Mirelo のノート</translation>
    </message>
    <message>
        <source>The selected notes have been successfully published to Mirelo.</source>
        <translation>選択したノートを Mirelo にパブリッシュしました。</translation>
    </message>
    <message>
        <source>%1 of the %2 selected notes could not be published to Mirelo; they stay in the list.</source>
        <translation>選択した %2 件のノートのうち %1 件を Mirelo にパブリッシュできませんでした。これらはリストに残ります。</translation>
    </message>
    <message>
        <source>No poster frame could be stored for:</source>
        <translation>次の項目のポスターフレームを保存できませんでした：</translation>
    </message>
    <message>
        <source>Error logging into Mirelo. Code </source>
        <translation>Mirelo へのログインエラー。コード </translation>
    </message>
    <message>
        <source>Mirelo login timed out</source>
        <translation>Mirelo へのログインがタイムアウトしました</translation>
    </message>
    <message>
        <source>Error logging into Mirelo</source>
        <translation>Mirelo へのログインエラー</translation>
    </message>
    <message>
        <source>Invalid share URL</source>
        <translation>無効な共有 URL</translation>
    </message>
    <message>
        <source>Code </source>
        <translation>コード </translation>
    </message>
    <message>
        <source>Link timed out</source>
        <translation>リンクの期限切れ</translation>
    </message>
    <message>
        <source>Your confirmation link appears to have timed out.</source>
        <translation>確認リンクの期限が切れているようです。</translation>
    </message>
    <message>
        <source>Reset link</source>
        <translation>リンクを再発行</translation>
    </message>
    <message>
        <source>Error opening share</source>
        <translation>共有を開けませんでした</translation>
    </message>
    <message>
        <source>Magic links are currently not supported.</source>
        <translation>マジックリンクは現在サポートされていません。</translation>
    </message>
    <message>
        <source>Open Mirelo Share URL</source>
        <translation>Mirelo の共有 URL を開く</translation>
    </message>
    <message>
        <source>Please confirm your email address to receive a new magic link.</source>
        <translation>新しいマジックリンクを受け取るには、メールアドレスを確認してください。</translation>
    </message>
    <message>
        <source>Resetting Magic Link</source>
        <translation>マジックリンクを再発行しています</translation>
    </message>
    <message>
        <source>Error Resetting Magic Link</source>
        <translation>マジックリンクの再発行エラー</translation>
    </message>
    <message>
        <source>Version cannot be shown: its file is not a movie the player can open</source>
        <translation>このバージョンは表示できません：ファイルがプレーヤーで開けるムービーではありません</translation>
    </message>
    <message>
        <source>Open Mirelo Share</source>
        <translation>Mirelo の共有を開く</translation>
    </message>
    <message>
        <source>Open this share as a guest? You will be signed out of %1</source>
        <translation>この共有をゲストとして開きますか？ %1 からサインアウトされます</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>There&apos;s no mount point configured for the NSG %1</source>
        <translation>NSG %1 のマウントポイントが設定されていません</translation>
    </message>
    <message>
        <source>%1 could not be found on that mount point for the NSG %2</source>
        <translation>NSG %2 のこのマウントポイントで %1 が見つかりませんでした</translation>
    </message>
</context>
<context>
    <name>MireloAgentNotRunningDialog</name>
    <message>
        <source>Mirelo Agent Not Running</source>
        <translation>Mirelo Agent が実行されていません</translation>
    </message>
    <message>
        <source>The Mirelo Agent is not running. Please start the Mirelo Agent, log into Mirelo and retry the upload. Alternatively you can retry the upload using the embedded file uploader.</source>
        <translation>Mirelo Agent が実行されていません。Mirelo Agent を起動し、Mirelo にログインしてからアップロードを再試行してください。または、内蔵のファイルアップローダーで再試行することもできます。</translation>
    </message>
    <message>
        <source>Retry upload using:</source>
        <translation>再試行の方法：</translation>
    </message>
    <message>
        <source>Mirelo Agent</source>
        <translation>Mirelo Agent</translation>
    </message>
    <message>
        <source>Embedded Uploader</source>
        <translation>内蔵アップローダー</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>フォーム</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>Collections</source>
        <translation>コレクション</translation>
    </message>
    <message>
        <source>Local Files</source>
        <translation>ローカルファイル</translation>
    </message>
    <message>
        <source>Assets</source>
        <translation>アセット</translation>
    </message>
    <message>
        <source>Add this collection</source>
        <translation>このコレクションを追加</translation>
    </message>
    <message>
        <source>Page 1/2</source>
        <translation>1/2 ページ</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>コンテキストメニュー</translation>
    </message>
    <message>
        <source>Add Local File</source>
        <translation>ローカルファイルを追加</translation>
    </message>
    <message>
        <source>Add files to Mirelo</source>
        <translation>Mirelo にファイルを追加</translation>
    </message>
    <message>
        <source>Clear selected transfer status</source>
        <translation>選択した転送状態をクリア</translation>
    </message>
    <message>
        <source>Rename Media</source>
        <translation>メディアの名前を変更</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>Delete Media From Group</source>
        <translation>グループからメディアを削除</translation>
    </message>
    <message>
        <source>Delete Media</source>
        <translation>メディアを削除</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Search Results</source>
        <translation>検索結果</translation>
    </message>
    <message>
        <source>Page %1/%2</source>
        <translation>%1/%2 ページ</translation>
    </message>
    <message>
        <source>%1 added to %2</source>
        <translation>%1 を %2 に追加しました</translation>
    </message>
    <message>
        <source>Upload Movies</source>
        <translation>ムービーをアップロード</translation>
    </message>
</context>
<context>
    <name>MireloBulkUploaderCell</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Asset:</source>
        <translation>アセット：</translation>
    </message>
    <message>
        <source>Asset Name</source>
        <translation>アセット名</translation>
    </message>
    <message>
        <source>File Path:</source>
        <translation>ファイルパス：</translation>
    </message>
    <message>
        <source>Audio Track:</source>
        <translation>オーディオトラック：</translation>
    </message>
    <message>
        <source>Collection:</source>
        <translation>コレクション：</translation>
    </message>
    <message>
        <source>Upload File Codec:</source>
        <translation>アップロードファイルのコーデック：</translation>
    </message>
    <message>
        <source>Upload File Storage:</source>
        <translation>アップロードファイルのストレージ：</translation>
    </message>
    <message>
        <source>Upload File Height:</source>
        <translation>アップロードファイルの高さ：</translation>
    </message>
    <message>
        <source>Frame Storage:</source>
        <translation>フレームのストレージ：</translation>
    </message>
    <message>
        <source>Files already on NSG</source>
        <translation>NSG 上の既存ファイル</translation>
    </message>
    <message>
        <source>Frame File Path:</source>
        <translation>フレームのファイルパス：</translation>
    </message>
    <message>
        <source>Cleanup Files:</source>
        <translation>ファイルの後処理：</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>ステータス：</translation>
    </message>
    <message>
        <source>Upload not started</source>
        <translation>アップロード未開始</translation>
    </message>
    <message>
        <source>Native</source>
        <translation>ネイティブ</translation>
    </message>
    <message>
        <source>Leave in place</source>
        <translation>そのまま残す</translation>
    </message>
    <message>
        <source>Select Destination on NSG</source>
        <translation>NSG 上の保存先を選択</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>ダウンロード中：%1%</translation>
    </message>
    <message>
        <source>Uploading: %1%</source>
        <translation>アップロード中：%1%</translation>
    </message>
</context>
<context>
    <name>MireloBulkUploaderDialog</name>
    <message>
        <source>Upload to Mirelo</source>
        <translation>Mirelo にアップロード</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>ストレージ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message>
        <source>Add Movies</source>
        <translation>ムービーを追加</translation>
    </message>
    <message>
        <source>Remove Transfers</source>
        <translation>転送を削除</translation>
    </message>
    <message>
        <source>Do you want to remove all transfers not in progress?</source>
        <translation>進行中でない転送をすべて削除しますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Load manifest failed</source>
        <translation>マニフェストの読み込みに失敗しました</translation>
    </message>
    <message>
        <source>Could not read %1:
%2</source>
        <translation>%1 を読み込めませんでした：
%2</translation>
    </message>
    <message>
        <source>%1 is not a valid manifest</source>
        <translation>%1 は有効なマニフェストではありません</translation>
    </message>
    <message>
        <source>Load manifest</source>
        <translation>マニフェストを読み込む</translation>
    </message>
    <message>
        <source>Loaded %1 task(s) from %2 (%3 skipped).</source>
        <translation>%2 から %1 件のタスクを読み込みました（%3 件スキップ）。</translation>
    </message>
    <message>
        <source>Resolving collection Id, please wait</source>
        <translation>コレクション ID を解決しています。しばらくお待ちください</translation>
    </message>
    <message>
        <source>Load mirelo manifest</source>
        <translation>mirelo マニフェストを読み込む</translation>
    </message>
    <message>
        <source>mirelo manifest (*.json);;All files (*)</source>
        <translation>mirelo マニフェスト (*.json);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Export manifest</source>
        <translation>マニフェストを書き出し</translation>
    </message>
    <message>
        <source>No uploads to export.</source>
        <translation>書き出すアップロードがありません。</translation>
    </message>
    <message>
        <source>Export mirelo manifest</source>
        <translation>mirelo マニフェストを書き出し</translation>
    </message>
    <message>
        <source>Manifest exists</source>
        <translation>マニフェストが既にあります</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Append</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Append failed</source>
        <translation>追加に失敗しました</translation>
    </message>
    <message>
        <source>%1 is not a valid manifest, so it can&apos;t be appended to.
Choose Overwrite instead if you want to replace it.</source>
        <translation>%1 は有効なマニフェストではないため、追加できません。
置き換える場合は「上書き」を選択してください。</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>書き出しに失敗しました</translation>
    </message>
    <message>
        <source>Could not open %1:
%2</source>
        <translation>%1 を開けませんでした：
%2</translation>
    </message>
    <message>
        <source>Could not write %1:
%2</source>
        <translation>%1 に書き込めませんでした：
%2</translation>
    </message>
    <message>
        <source>Appended %1 task(s) to %2 (%3 total).</source>
        <translation>%2 に %1 件のタスクを追加しました（合計 %3 件）。</translation>
    </message>
    <message>
        <source>Wrote %1 task(s) to:
%2</source>
        <translation>%1 件のタスクを書き出しました：
%2</translation>
    </message>
    <message>
        <source>Asset name not specified</source>
        <translation>アセット名が指定されていません</translation>
    </message>
    <message>
        <source>Local filepath not valid</source>
        <translation>ローカルのファイルパスが無効です</translation>
    </message>
    <message>
        <source>Resolving collection…</source>
        <translation>コレクションを解決しています…</translation>
    </message>
    <message>
        <source>NSG not found</source>
        <translation>NSG が見つかりません</translation>
    </message>
    <message>
        <source>NSG mount point does not exist</source>
        <translation>NSG のマウントポイントが存在しません</translation>
    </message>
    <message>
        <source>Destination folder already exists and contains files</source>
        <translation>保存先フォルダーが既にあり、ファイルが含まれています</translation>
    </message>
    <message>
        <source>Destination folder not within NSG</source>
        <translation>保存先フォルダーが NSG 内にありません</translation>
    </message>
    <message>
        <source>Error generating proxy</source>
        <translation>プロキシの生成エラー</translation>
    </message>
    <message>
        <source>Waiting to generate proxy</source>
        <translation>プロキシの生成を待っています</translation>
    </message>
    <message>
        <source>Add files to upload queue</source>
        <translation>アップロードキューにファイルを追加</translation>
    </message>
    <message>
        <source>Remove files from upload queue</source>
        <translation>アップロードキューからファイルを削除</translation>
    </message>
    <message>
        <source>Load manifest file</source>
        <translation>マニフェストファイルを読み込む</translation>
    </message>
    <message>
        <source>Export queued uploads to manifest file</source>
        <translation>キュー内のアップロードをマニフェストファイルに書き出し</translation>
    </message>
    <message>
        <source>Drop  local files here</source>
        <translation>ローカルファイルをここにドロップ</translation>
    </message>
    <message>
        <source>%1 has no &quot;tasks&quot; list.</source>
        <translation>%1 に &quot;tasks&quot; リストがありません。</translation>
    </message>
    <message>
        <source>%1. Please select a valid collection</source>
        <translation>%1。有効なコレクションを選択してください</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. Overwrite it, or append these tasks to it?</source>
        <translation>「%1」は既に存在します。上書きしますか、それともタスクを追加しますか？</translation>
    </message>
    <message>
        <source>%1 has no &quot;tasks&quot; list to append to.</source>
        <translation>%1 に &quot;tasks&quot; リストがないため追加できません。</translation>
    </message>
</context>
<context>
    <name>MireloCollectionBrowser</name>
    <message>
        <source>Collections</source>
        <translation>コレクション</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
</context>
<context>
    <name>MireloDomainDialog</name>
    <message>
        <source>Select Domain</source>
        <translation>ドメインを選択</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Connecting to Mirelo domain</source>
        <translation>Mirelo ドメインに接続しています</translation>
    </message>
</context>
<context>
    <name>MireloListCell</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>StorageName</source>
        <translation>ストレージ名</translation>
    </message>
    <message>
        <source>0:00:00 - 0:00:00</source>
        <translation>0:00:00 - 0:00:00</translation>
    </message>
    <message>
        <source>%1 added to %2</source>
        <translation>%1 を %2 に追加しました</translation>
    </message>
</context>
<context>
    <name>MireloListShareCell</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Open Share</source>
        <translation>共有を開く</translation>
    </message>
    <message>
        <source>Copy Share Link</source>
        <translation>共有リンクをコピー</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Asset</source>
        <translation>アセット</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>コレクション</translation>
    </message>
    <message>
        <source>Exired</source>
        <translation>期限切れ</translation>
    </message>
    <message>
        <source>Opening Share</source>
        <translation>共有を開いています</translation>
    </message>
    <message>
        <source>Share Link Copied</source>
        <translation>共有リンクをコピーしました</translation>
    </message>
    <message>
        <source>The share link has been copied to the clipboard.</source>
        <translation>共有リンクをクリップボードにコピーしました。</translation>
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
        <translation>ベース URL：</translation>
    </message>
    <message>
        <source>Base URL</source>
        <translation>ベース URL</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Login Via:</source>
        <translation>ログイン方法：</translation>
    </message>
    <message>
        <source>Web Authentication</source>
        <translation>Web 認証</translation>
    </message>
    <message>
        <source>Username and Password</source>
        <translation>ユーザー名とパスワード</translation>
    </message>
    <message>
        <source>Open Share</source>
        <translation>共有を開く</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Error Message</source>
        <translation>エラーメッセージ</translation>
    </message>
    <message>
        <source>Connecting to Mirelo</source>
        <translation>Mirelo に接続しています</translation>
    </message>
    <message>
        <source>Please login to mirelo via the web browser</source>
        <translation>Web ブラウザーで mirelo にログインしてください</translation>
    </message>
    <message>
        <source>Open Mirelo Share</source>
        <translation>Mirelo の共有を開く</translation>
    </message>
    <message>
        <source>Enter Mirelo Share URL</source>
        <translation>Mirelo の共有 URL を入力</translation>
    </message>
    <message>
        <source>Mirelo Share URL</source>
        <translation>Mirelo の共有 URL</translation>
    </message>
    <message>
        <source>Open Mirelo Share URL</source>
        <translation>Mirelo の共有 URL を開く</translation>
    </message>
    <message>
        <source>Password Required</source>
        <translation>パスワードが必要です</translation>
    </message>
    <message>
        <source>Connectiong to Mirelo</source>
        <translation>Mirelo に接続しています</translation>
    </message>
    <message>
        <source>Mirelo Player</source>
        <translation>Mirelo Player</translation>
    </message>
    <message>
        <source>A connection to an mirelo domain is required for %1 to run. Are you sure you want to quit?</source>
        <translation>%1 の実行には mirelo ドメインへの接続が必要です。終了してもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
</context>
<context>
    <name>MireloMessageViewerDialog</name>
    <message>
        <source>Mirelo Log Viewer</source>
        <translation>Mirelo ログビューアー</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>キー</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>値</translation>
    </message>
    <message>
        <source>Reload Log</source>
        <translation>ログを再読み込み</translation>
    </message>
    <message>
        <source>Clear Log</source>
        <translation>ログをクリア</translation>
    </message>
    <message>
        <source>View Response: </source>
        <translation>レスポンスの表示： </translation>
    </message>
    <message>
        <source>Plain Text</source>
        <translation>プレーンテキスト</translation>
    </message>
    <message>
        <source>Hierarchically</source>
        <translation>階層表示</translation>
    </message>
    <message>
        <source>Clear Mirelo Log</source>
        <translation>Mirelo ログをクリア</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the Mirelo log?</source>
        <translation>Mirelo ログをクリアしてもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Mirelo Log File</source>
        <translation>Mirelo ログファイル</translation>
    </message>
    <message>
        <source>Error reading Mirelo log file.</source>
        <translation>Mirelo ログファイルの読み込みエラー。</translation>
    </message>
    <message>
        <source>There was an error parsing the Mirelo log file.</source>
        <translation>Mirelo ログファイルの解析中にエラーが発生しました。</translation>
    </message>
</context>
<context>
    <name>MireloMountPointDialog</name>
    <message>
        <source>Local Mount Point</source>
        <translation>ローカルマウントポイント</translation>
    </message>
    <message>
        <source>%1 is currently mounted to</source>
        <translation>%1 の現在のマウント先</translation>
    </message>
    <message>
        <source>filePath</source>
        <translation>ファイルパス</translation>
    </message>
    <message>
        <source>Restore Default</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Select Mount Point</source>
        <translation>マウントポイントを選択</translation>
    </message>
    <message>
        <source>The local mount point was successfully changed</source>
        <translation>ローカルマウントポイントを変更しました</translation>
    </message>
    <message>
        <source>The local mount point was successfully restored to its default setting</source>
        <translation>ローカルマウントポイントをデフォルト設定に戻しました</translation>
    </message>
    <message>
        <source>NSG Mount Point Error</source>
        <translation>NSG マウントポイントのエラー</translation>
    </message>
    <message>
        <source>NSG mount point folder does not exist</source>
        <translation>NSG のマウントポイントのフォルダーが存在しません</translation>
    </message>
    <message>
        <source>%1 is currently mounted to:</source>
        <translation>%1 の現在のマウント先：</translation>
    </message>
    <message>
        <source>Local Mount Point For %1</source>
        <translation>%1 のローカルマウントポイント</translation>
    </message>
</context>
<context>
    <name>MireloNotificationCell</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>made a comment on</source>
        <translation>がコメントしました：</translation>
    </message>
    <message>
        <source>marked a comment as done on</source>
        <translation>がコメントを完了にしました：</translation>
    </message>
    <message>
        <source>approved</source>
        <translation>が承認しました：</translation>
    </message>
    <message>
        <source>rejected</source>
        <translation>が却下しました：</translation>
    </message>
    <message>
        <source>requested review of</source>
        <translation>がレビューを依頼しました：</translation>
    </message>
    <message>
        <source>job finished</source>
        <translation>ジョブが完了しました</translation>
    </message>
    <message>
        <source>job failed</source>
        <translation>ジョブが失敗しました</translation>
    </message>
    <message>
        <source>created a new version of</source>
        <translation>が新しいバージョンを作成しました：</translation>
    </message>
    <message>
        <source>deleted a version of</source>
        <translation>がバージョンを削除しました：</translation>
    </message>
    <message>
        <source>promoted a version of</source>
        <translation>がバージョンを昇格しました：</translation>
    </message>
    <message>
        <source>added new asset to</source>
        <translation>が新しいアセットを追加しました：</translation>
    </message>
    <message>
        <source>Someone</source>
        <translation>誰か</translation>
    </message>
    <message>
        <source>Just now</source>
        <translation>たった今</translation>
    </message>
    <message>
        <source>%1 weeks ago</source>
        <translation>%1 週間前</translation>
    </message>
    <message>
        <source>%1 days ago</source>
        <translation>%1 日前</translation>
    </message>
    <message>
        <source>%1 hours ago</source>
        <translation>%1 時間前</translation>
    </message>
    <message>
        <source>%1 minutes ago</source>
        <translation>%1 分前</translation>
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
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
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
        <translation>Mirelo の環境設定</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Base URL:</source>
        <translation>ベース URL：</translation>
    </message>
    <message>
        <source>Base URL</source>
        <translation>ベース URL</translation>
    </message>
    <message>
        <source>FileType:</source>
        <translation>ファイルの種類：</translation>
    </message>
    <message>
        <source>Original File</source>
        <translation>オリジナルファイル</translation>
    </message>
    <message>
        <source>Web Proxy</source>
        <translation>Web プロキシ</translation>
    </message>
    <message>
        <source>Preferred NSG for original files:</source>
        <translation>オリジナルファイルに使う NSG：</translation>
    </message>
    <message>
        <source>Mount Point</source>
        <translation>マウントポイント</translation>
    </message>
    <message>
        <source>Items Per Page:</source>
        <translation>1 ページの項目数：</translation>
    </message>
    <message>
        <source>Search Scope:</source>
        <translation>検索範囲：</translation>
    </message>
    <message>
        <source>All of Mirelo</source>
        <translation>Mirelo 全体</translation>
    </message>
    <message>
        <source>Current Collection</source>
        <translation>現在のコレクション</translation>
    </message>
    <message>
        <source>Preferred File Uploader:</source>
        <translation>使用するファイルアップローダー：</translation>
    </message>
    <message>
        <source>Mirelo Agent</source>
        <translation>Mirelo Agent</translation>
    </message>
    <message>
        <source>Embedded Uploader</source>
        <translation>内蔵アップローダー</translation>
    </message>
    <message>
        <source>Preferred Mirelo browser UI:</source>
        <translation>Mirelo ブラウザーの表示方法：</translation>
    </message>
    <message>
        <source>Show Mirelo browser in sidebar</source>
        <translation>Mirelo ブラウザーをサイドバーに表示</translation>
    </message>
    <message>
        <source>Show Mirelo browser in separate window</source>
        <translation>Mirelo ブラウザーを別ウィンドウで表示</translation>
    </message>
    <message>
        <source>Download Location:</source>
        <translation>ダウンロード先：</translation>
    </message>
    <message>
        <source>/somewhere</source>
        <translation>/somewhere</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Enable Logging:</source>
        <translation>ログを有効にする：</translation>
    </message>
    <message>
        <source>Auto Delete Downloaded Files:</source>
        <translation>ダウンロードしたファイルを自動削除：</translation>
    </message>
    <message>
        <source>Show all file types:</source>
        <translation>すべてのファイルの種類を表示：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Not Set</source>
        <translation>未設定</translation>
    </message>
    <message>
        <source>You must be connected to your instance of Mirelo to set this preference.</source>
        <translation>この設定を行うには、Mirelo のインスタンスに接続している必要があります。</translation>
    </message>
    <message>
        <source>Connection to Mirelo required</source>
        <translation>Mirelo への接続が必要です</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>フォルダーを選択</translation>
    </message>
</context>
<context>
    <name>MireloPublishNotesCell</name>
    <message>
        <source>Publish</source>
        <translation>パブリッシュ</translation>
    </message>
    <message>
        <source>No Notes</source>
        <translation>ノートなし</translation>
    </message>
    <message>
        <source>Frame: %1</source>
        <translation>フレーム：%1</translation>
    </message>
    <message>
        <source>Time: %1s</source>
        <translation>時間：%1s</translation>
    </message>
</context>
<context>
    <name>MireloPublishNotesDialog</name>
    <message>
        <source>Publish</source>
        <translation>パブリッシュ</translation>
    </message>
    <message>
        <source>Change keyframe storage</source>
        <translation>キーフレームのストレージを変更</translation>
    </message>
    <message>
        <source>Frame Storage</source>
        <translation>フレームのストレージ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>コンテキストメニュー</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Publish notes identity</source>
        <translation>ノートをパブリッシュする名義</translation>
    </message>
    <message>
        <source>Your notes will be published as the following user within Mirelo</source>
        <translation>ノートは Mirelo 内で次のユーザーとしてパブリッシュされます</translation>
    </message>
    <message>
        <source>Identity required</source>
        <translation>名義が必要です</translation>
    </message>
    <message>
        <source>Identify yourself to publish notes</source>
        <translation>ノートをパブリッシュするには名前を入力してください</translation>
    </message>
    <message>
        <source>Email Address</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Invalid Email Address</source>
        <translation>無効なメールアドレス</translation>
    </message>
    <message>
        <source>Please use a valid email address</source>
        <translation>有効なメールアドレスを入力してください</translation>
    </message>
    <message>
        <source>Storage Id Error!!</source>
        <translation>ストレージ ID のエラー！！</translation>
    </message>
    <message>
        <source>Storage Id not set yet, please try again in a moment.</source>
        <translation>ストレージ ID がまだ設定されていません。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Delete Checked Items?</source>
        <translation>チェックした項目を削除しますか？</translation>
    </message>
    <message>
        <source>Are you sure you want to delete checked items.</source>
        <translation>チェックした項目を削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
</context>
<context>
    <name>MireloPublishNotesNameCell</name>
    <message>
        <source>Dialog</source>
        <translation>ダイアログ</translation>
    </message>
</context>
<context>
    <name>MovieInspectorDialog</name>
    <message>
        <source>Media Information</source>
        <translation>メディア情報</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>フィルター</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Target Fps</source>
        <translation>目標 fps</translation>
    </message>
    <message>
        <source>Playing Fps</source>
        <translation>再生 fps</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>暗号化</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
</context>
<context>
    <name>NoteColourWidget</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
</context>
<context>
    <name>NoteTextEdit</name>
    <message>
        <source>Add comment here...</source>
        <translation>ここにコメントを入力...</translation>
    </message>
    <message>
        <source>New comments are disabled...</source>
        <translation>新しいコメントは無効です...</translation>
    </message>
    <message>
        <source>A frame note is currently being edited.</source>
        <translation>フレームノートを編集中です。</translation>
    </message>
    <message>
        <source>Do you want to save this note before editing the new note?</source>
        <translation>新しいノートを編集する前にこのノートを保存しますか？</translation>
    </message>
</context>
<context>
    <name>NotesWindow</name>
    <message>
        <source>Comments</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>日付で並べ替え</translation>
    </message>
    <message>
        <source>Sort by frame time</source>
        <translation>フレーム時間で並べ替え</translation>
    </message>
    <message>
        <source>Comments Disabled</source>
        <translation>コメントは無効です</translation>
    </message>
    <message>
        <source>Add comment here...</source>
        <translation>ここにコメントを入力...</translation>
    </message>
    <message>
        <source>Post as an internal comment. Visible to logged in users only.</source>
        <translation>内部コメントとして投稿します。ログインしているユーザーにのみ表示されます。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>OcioController</name>
    <message>
        <source>LUT not applied: %1: %2</source>
        <translation>LUT は適用されていません: %1: %2</translation>
    </message>
    <message>
        <source>OCIO config not applied: %1: %2</source>
        <translation>OCIO 設定は適用されていません: %1: %2</translation>
    </message>
</context>
<context>
    <name>OrvanLablelWithButton</name>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>OrvaneBrowserDialog</name>
    <message>
        <source>Browse orvane</source>
        <translation>orvane をブラウズ</translation>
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
        <translation>ホスト名：</translation>
    </message>
    <message>
        <source>https://studio.orvane.example</source>
        <translation>https://studio.orvane.example</translation>
    </message>
    <message>
        <source>Sign In</source>
        <translation>サインイン</translation>
    </message>
    <message>
        <source>Components:</source>
        <translation>コンポーネント：</translation>
    </message>
    <message>
        <source>playable component</source>
        <translation>再生可能なコンポーネント</translation>
    </message>
    <message>
        <source>web review components </source>
        <translation>Web レビュー用コンポーネント </translation>
    </message>
    <message>
        <source>custom components</source>
        <translation>カスタムコンポーネント</translation>
    </message>
    <message>
        <source>original files</source>
        <translation>オリジナルファイル</translation>
    </message>
    <message>
        <source>custom orvane component</source>
        <translation>カスタム orvane コンポーネント</translation>
    </message>
    <message>
        <source>Entities Per Page:</source>
        <translation>1 ページのエンティティ数：</translation>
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
        <translation>すべての結果</translation>
    </message>
    <message>
        <source>Note Style:</source>
        <translation>ノートの形式：</translation>
    </message>
    <message>
        <source>Export a note per movie</source>
        <translation>ムービーごとに 1 件のノートを書き出し</translation>
    </message>
    <message>
        <source>Export a note per frame</source>
        <translation>フレームごとに 1 件のノートを書き出し</translation>
    </message>
    <message>
        <source>Enable Logging:</source>
        <translation>ログを有効にする：</translation>
    </message>
    <message>
        <source>Show All Versions:</source>
        <translation>すべてのバージョンを表示：</translation>
    </message>
    <message>
        <source>Hi-res Web Review Media:</source>
        <translation>高解像度の Web レビュー用メディア：</translation>
    </message>
    <message>
        <source>Do Not Refresh Web Hosted Urls</source>
        <translation>Web 上の URL を更新しない</translation>
    </message>
    <message>
        <source>Reviews and Playlist Updates</source>
        <translation>レビューとプレイリストの更新</translation>
    </message>
    <message>
        <source>Add versions only</source>
        <translation>バージョンの追加のみ</translation>
    </message>
    <message>
        <source>Add and remove versions</source>
        <translation>バージョンの追加と削除</translation>
    </message>
    <message>
        <source>Auto Delete Downloaded Files:</source>
        <translation>ダウンロードしたファイルを自動削除：</translation>
    </message>
    <message>
        <source>Encrypt Downloaded Files:</source>
        <translation>ダウンロードしたファイルを暗号化：</translation>
    </message>
    <message>
        <source>Watermark Encrypted Files:</source>
        <translation>暗号化ファイルに透かしを入れる：</translation>
    </message>
    <message>
        <source>Watermark Message:</source>
        <translation>透かしのメッセージ：</translation>
    </message>
    <message>
        <source>Watermark Message</source>
        <translation>透かしのメッセージ</translation>
    </message>
</context>
<context>
    <name>OrvaneDoubleClickImageLabel</name>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>OrvaneEditNoteDialog</name>
    <message>
        <source>Edit Note</source>
        <translation>ノートを編集</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>ノート</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>OrvaneList</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Sort by status</source>
        <translation>ステータスで並べ替え</translation>
    </message>
    <message>
        <source>Sort by name</source>
        <translation>名前で並べ替え</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>日付で並べ替え</translation>
    </message>
    <message>
        <source>Search Name...</source>
        <translation>名前を検索...</translation>
    </message>
    <message>
        <source>Page 1/1</source>
        <translation>1/1 ページ</translation>
    </message>
    <message>
        <source>Show All Versions</source>
        <translation>すべてのバージョンを表示</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Active Projects</source>
        <translation>アクティブなプロジェクト</translation>
    </message>
    <message>
        <source>All Projects</source>
        <translation>すべてのプロジェクト</translation>
    </message>
    <message>
        <source>Show Active</source>
        <translation>アクティブを表示</translation>
    </message>
    <message>
        <source>Show All</source>
        <translation>すべて表示</translation>
    </message>
    <message>
        <source>Show Open</source>
        <translation>オープンを表示</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>Search by name</source>
        <translation>名前で検索</translation>
    </message>
    <message>
        <source>Search by status</source>
        <translation>ステータスで検索</translation>
    </message>
    <message>
        <source>Custom Status</source>
        <translation>カスタムステータス</translation>
    </message>
    <message>
        <source>Search Status...</source>
        <translation>ステータスを検索...</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellList</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellProject</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellReview</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellVersion</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>オーナー</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
    <message>
        <source>Someone</source>
        <translation>誰か</translation>
    </message>
</context>
<context>
    <name>OrvaneListCellVersionPlayList</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Lists</source>
        <translation>リスト</translation>
    </message>
    <message>
        <source>Versions</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation>レビュー</translation>
    </message>
</context>
<context>
    <name>OrvaneLoginDialog</name>
    <message>
        <source>orvane sign in</source>
        <translation>orvane サインイン</translation>
    </message>
    <message>
        <source>Site name or custom domain URL</source>
        <translation>サイト名またはカスタムドメインの URL</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>サインイン</translation>
    </message>
    <message>
        <source>Your site&apos;s web address on orvane&apos;s hosted sites (such as https://studio.orvane.example), or your custom domain URL.</source>
        <translation>orvane のホスティングサイト上のサイトの Web アドレス（例：https://studio.orvane.example）、またはカスタムドメインの URL。</translation>
    </message>
    <message>
        <source>Logging Into orvane</source>
        <translation>orvane にログインしています</translation>
    </message>
    <message>
        <source>%1 is not an encrypted (https) address: your orvane API key would travel unencrypted. Sign in anyway?</source>
        <translation>%1 は暗号化された（https）アドレスではありません。orvane の API キーが暗号化されずに送信されます。それでもサインインしますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Validating with orvane</source>
        <translation>orvane で検証しています</translation>
    </message>
    <message>
        <source>Error connecting to the orvane server.</source>
        <translation>orvane サーバーへの接続エラー。</translation>
    </message>
    <message>
        <source>The server URL provided is not a valid orvane server.</source>
        <translation>指定したサーバー URL は有効な orvane サーバーではありません。</translation>
    </message>
</context>
<context>
    <name>OrvanePublishDialog</name>
    <message>
        <source>Export Notes And Annotations to orvane</source>
        <translation>ノートとアノテーションを orvane に書き出し</translation>
    </message>
    <message>
        <source>Export a note per movie</source>
        <translation>ムービーごとに 1 件のノートを書き出し</translation>
    </message>
    <message>
        <source>Export a note per frame</source>
        <translation>フレームごとに 1 件のノートを書き出し</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>Publish To orvane Error</source>
        <translation>orvane へのパブリッシュエラー</translation>
    </message>
    <message>
        <source>Waiting for user userId.</source>
        <translation>ユーザーの userId を待っています。</translation>
    </message>
    <message>
        <source>There are no notes or annotations to publish back to orvane.</source>
        <translation>orvane にパブリッシュするノートまたはアノテーションがありません。</translation>
    </message>
    <message>
        <source>Exporting Notes To orvane</source>
        <translation>orvane にノートを書き出しています</translation>
    </message>
    <message>
        <source>Change Note Export Style</source>
        <translation>ノートの書き出し形式を変更</translation>
    </message>
    <message>
        <source>You have modified some of the notes. If you change the note export style these modifications will be lost. Do you want to continue?</source>
        <translation>一部のノートが変更されています。ノートの書き出し形式を変更すると、これらの変更は失われます。続行しますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Publish To orvane Successful</source>
        <translation>orvane へのパブリッシュに成功しました</translation>
    </message>
    <message>
        <source>All your notes and annotations have been published to orvane.</source>
        <translation>すべてのノートとアノテーションを orvane にパブリッシュしました。</translation>
    </message>
    <message>
        <source>There was a problem publishing your notes and annotations to orvane.</source>
        <translation>ノートとアノテーションを orvane にパブリッシュする際に問題が発生しました。</translation>
    </message>
</context>
<context>
    <name>OrvanePublishViewCellNote</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Frame %d</source>
        <translation>フレーム %d</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Edit note</source>
        <translation>ノートを編集</translation>
    </message>
    <message>
        <source>Remove frames</source>
        <translation>フレームを削除</translation>
    </message>
    <message>
        <source>Remove frame</source>
        <translation>フレームを削除</translation>
    </message>
    <message>
        <source>Remove note and frames</source>
        <translation>ノートとフレームを削除</translation>
    </message>
    <message>
        <source>Remove note and frame</source>
        <translation>ノートとフレームを削除</translation>
    </message>
    <message>
        <source>Undo modified note</source>
        <translation>変更したノートを元に戻す</translation>
    </message>
    <message>
        <source>Frame: %1</source>
        <translation>フレーム：%1</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>OrvanePublishViewCellVersion</name>
    <message>
        <source>Dialog</source>
        <translation>ダイアログ</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>更新中</translation>
    </message>
    <message>
        <source>Change Status Error</source>
        <translation>ステータスの変更エラー</translation>
    </message>
    <message>
        <source>Setting up projects, please try again in a moment</source>
        <translation>プロジェクトを設定しています。しばらくしてからもう一度お試しください</translation>
    </message>
</context>
<context>
    <name>OrvaneVersionView</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
    <message>
        <source>Created on</source>
        <translation>作成日</translation>
    </message>
    <message>
        <source>Created by</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message>
        <source>Created by Someone</source>
        <translation>作成者：誰か</translation>
    </message>
    <message>
        <source>Created on %1</source>
        <translation>作成日：%1</translation>
    </message>
    <message>
        <source>Created by %1</source>
        <translation>作成者：%1</translation>
    </message>
    <message>
        <source>Status %1</source>
        <translation>ステータス %1</translation>
    </message>
</context>
<context>
    <name>OrvaneVersionViewCellNote</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>ノート</translation>
    </message>
    <message>
        <source>No Notes</source>
        <translation>ノートなし</translation>
    </message>
</context>
<context>
    <name>OrvaneVersionViewCellUser</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
</context>
<context>
    <name>OutputDeviceDialog</name>
    <message>
        <source>Enabled</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>4:4:4 SDI video output</source>
        <translation>4:4:4 SDI ビデオ出力</translation>
    </message>
    <message>
        <source>Show annotations during playback</source>
        <translation>再生中にアノテーションを表示</translation>
    </message>
    <message>
        <source>Output Device</source>
        <translation>出力デバイス</translation>
    </message>
    <message>
        <source>Full Range</source>
        <translation>フルレンジ</translation>
    </message>
    <message>
        <source>Legal Range</source>
        <translation>リーガルレンジ</translation>
    </message>
    <message>
        <source>Output Device only</source>
        <translation>出力デバイスのみ</translation>
    </message>
    <message>
        <source>Output Device and Desktop</source>
        <translation>出力デバイスとデスクトップ</translation>
    </message>
    <message>
        <source>Desktop only</source>
        <translation>デスクトップのみ</translation>
    </message>
    <message>
        <source>Desktop only synced with Output Device</source>
        <translation>デスクトップのみ（出力デバイスと同期）</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>Display mode</source>
        <translation>表示モード</translation>
    </message>
    <message>
        <source>Pixel type</source>
        <translation>ピクセルタイプ</translation>
    </message>
    <message>
        <source>Video levels</source>
        <translation>ビデオレベル</translation>
    </message>
    <message>
        <source>Audio output</source>
        <translation>オーディオ出力</translation>
    </message>
    <message>
        <source>Overlay scale</source>
        <translation>オーバーレイの倍率</translation>
    </message>
    <message>
        <source>Annotation brightness</source>
        <translation>アノテーションの明るさ</translation>
    </message>
</context>
<context>
    <name>PlayListDialog</name>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Manage Media</source>
        <translation>メディアの管理</translation>
    </message>
    <message>
        <source>File Transfers</source>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message>
        <source>Upload To Server</source>
        <translation>サーバーにアップロード</translation>
    </message>
    <message>
        <source>Add From Server</source>
        <translation>サーバーから追加</translation>
    </message>
</context>
<context>
    <name>PlayListItem</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Upload to mirelo</source>
        <translation>mirelo にアップロード</translation>
    </message>
    <message>
        <source>Password Required</source>
        <translation>パスワードが必要です</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Downloading: %1%</source>
        <translation>ダウンロード中：%1%</translation>
    </message>
    <message>
        <source>Uploading: %1%</source>
        <translation>アップロード中：%1%</translation>
    </message>
    <message>
        <source>Add files to Mirelo</source>
        <translation>Mirelo にファイルを追加</translation>
    </message>
    <message>
        <source>The selected file could not be added to Mirelo</source>
        <translation>選択したファイルを Mirelo に追加できませんでした</translation>
    </message>
</context>
<context>
    <name>PlayListItemStatus</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Unviewed</source>
        <translation>未視聴</translation>
    </message>
    <message>
        <source>Viewed</source>
        <translation>視聴済み</translation>
    </message>
    <message>
        <source>Viewing</source>
        <translation>視聴中</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>ダウンロード中</translation>
    </message>
    <message>
        <source>Unlocated</source>
        <translation>未検出</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>アップロード中</translation>
    </message>
</context>
<context>
    <name>PlaylistComboBox</name>
    <message>
        <source>Downloading: %1%</source>
        <translation>ダウンロード中：%1%</translation>
    </message>
</context>
<context>
    <name>PlaylistController</name>
    <message>
        <source>Media Removed From Session</source>
        <translation>メディアがセッションから削除されました</translation>
    </message>
    <message>
        <source>No transfer URL needed a refresh</source>
        <translation>更新が必要な転送 URL はありません</translation>
    </message>
    <message numerus="yes">
        <source>Refresh requested: %n request(s) sent, the URLs are renewed as the services answer</source>
        <translation>
            <numerusform>更新を要求しました：%n 件のリクエストを送信しました。サービスが応答すると URL が更新されます</numerusform>
        </translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original orvane review</source>
        <translation>元の orvane レビューから削除されたため、メディアをこのセッションから削除しました</translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original orvane list</source>
        <translation>元の orvane リストから削除されたため、メディアをこのセッションから削除しました</translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original Flow playlist</source>
        <translation>元の Flow プレイリストから削除されたため、メディアをこのセッションから削除しました</translation>
    </message>
    <message>
        <source>Media has been removed from this session because it was removed from its original Mirelo collection</source>
        <translation>元の Mirelo コレクションから削除されたため、メディアをこのセッションから削除しました</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>フォルダーを追加</translation>
    </message>
    <message>
        <source>Adding the folder &apos;%1&apos;: folders read: %2, files found: %3, added: %4</source>
        <translation>フォルダー「%1」を追加中: 読み込んだフォルダー: %2、見つかったファイル: %3、追加済み: %4</translation>
    </message>
</context>
<context>
    <name>PreferencesDialog</name>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Make new media active</source>
        <translation>新しいメディアをアクティブにする</translation>
    </message>
    <message>
        <source>Update playlist thumbnail frames</source>
        <translation>プレイリストのサムネイルフレームを更新</translation>
    </message>
    <message>
        <source>Show confirmation on shutdown</source>
        <translation>終了時に確認を表示</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Playlist search options</source>
        <translation>プレイリストの検索オプション</translation>
    </message>
    <message>
        <source>Multi search</source>
        <translation>複数検索</translation>
    </message>
    <message>
        <source>Standard search</source>
        <translation>標準検索</translation>
    </message>
    <message>
        <source>Use native colour and file picker</source>
        <translation>ネイティブのカラーピッカーとファイルピッカーを使用</translation>
    </message>
    <message>
        <source>Read timecode from file</source>
        <translation>ファイルからタイムコードを読み込む</translation>
    </message>
    <message>
        <source>Preferred comments UI</source>
        <translation>コメントの表示方法</translation>
    </message>
    <message>
        <source>Show comments in sidebar</source>
        <translation>コメントをサイドバーに表示</translation>
    </message>
    <message>
        <source>Show comments in separate Window</source>
        <translation>コメントを別ウィンドウで表示</translation>
    </message>
    <message>
        <source>First frame count</source>
        <translation>先頭フレーム番号</translation>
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
        <translation>画面メッセージの表示時間</translation>
    </message>
    <message>
        <source>Do not show messages</source>
        <translation>メッセージを表示しない</translation>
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
        <translation>連番フレームをプレイリストに追加するとき</translation>
    </message>
    <message>
        <source>Always add as a sequence</source>
        <translation>常にシーケンスとして追加</translation>
    </message>
    <message>
        <source>Always add as separate playlist items</source>
        <translation>常に個別のプレイリスト項目として追加</translation>
    </message>
    <message>
        <source>Line render style</source>
        <translation>線の描画スタイル</translation>
    </message>
    <message>
        <source>Variable width dependent on pen pressure</source>
        <translation>筆圧に応じて幅を変える</translation>
    </message>
    <message>
        <source>Fixed width</source>
        <translation>固定幅</translation>
    </message>
    <message>
        <source>Pen pressure modifier</source>
        <translation>筆圧の調整</translation>
    </message>
    <message>
        <source>Playlist thumbnail frame</source>
        <translation>プレイリストのサムネイルフレーム</translation>
    </message>
    <message>
        <source>Adding subfolder depth</source>
        <translation>サブフォルダーを追加する深さ</translation>
    </message>
    <message>
        <source>Connect in China</source>
        <translation>中国から接続</translation>
    </message>
    <message>
        <source>Show Korvala login on startup</source>
        <translation>起動時に Korvala ログインを表示</translation>
    </message>
    <message>
        <source>Playback and Graphics</source>
        <translation>再生とグラフィックス</translation>
    </message>
    <message>
        <source>Disable High DPI</source>
        <translation>高 DPI を無効にする</translation>
    </message>
    <message>
        <source>Add and show drawings while playing</source>
        <translation>再生中に描画を追加・表示する</translation>
    </message>
    <message>
        <source>Show FPS</source>
        <translation>FPS を表示</translation>
    </message>
    <message>
        <source>Enable VSync</source>
        <translation>VSync を有効にする</translation>
    </message>
    <message>
        <source>Image Sequence Speed</source>
        <translation>画像シーケンスの速度</translation>
    </message>
    <message>
        <source>FPS (Changes apply to new files)</source>
        <translation>FPS（変更は新しいファイルに適用）</translation>
    </message>
    <message>
        <source>Render Checkerboard </source>
        <translation>チェッカーボードを描画 </translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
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
        <translation>ファイルシーケンスのデフォルトのハンドル</translation>
    </message>
    <message>
        <source>In:</source>
        <translation>イン：</translation>
    </message>
    <message>
        <source>Out:</source>
        <translation>アウト：</translation>
    </message>
    <message>
        <source>Default EXR colour space</source>
        <translation>EXR のデフォルトのカラースペース</translation>
    </message>
    <message>
        <source>sRGB</source>
        <translation>sRGB</translation>
    </message>
    <message>
        <source>linear</source>
        <translation>リニア</translation>
    </message>
    <message>
        <source>Image filter</source>
        <translation>画像フィルター</translation>
    </message>
    <message>
        <source>Colour buffer precision</source>
        <translation>カラーバッファの精度</translation>
    </message>
    <message>
        <source>8-bit</source>
        <translation>8 ビット</translation>
    </message>
    <message>
        <source>16-bit floating point</source>
        <translation>16 ビット浮動小数点</translation>
    </message>
    <message>
        <source>32-bit floating point</source>
        <translation>32 ビット浮動小数点</translation>
    </message>
    <message>
        <source>Software YUV to RGB conversion</source>
        <translation>ソフトウェアによる YUV→RGB 変換</translation>
    </message>
    <message>
        <source>Prevent screensaver and sleep mode</source>
        <translation>スクリーンセーバーとスリープを防止</translation>
    </message>
    <message>
        <source>Use AVFoundation</source>
        <translation>AVFoundation を使用</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>使用しない</translation>
    </message>
    <message>
        <source>ProRes files only</source>
        <translation>ProRes ファイルのみ</translation>
    </message>
    <message>
        <source>Any compatible video file</source>
        <translation>互換性のあるすべてのビデオファイル</translation>
    </message>
    <message>
        <source>Caches and Threads</source>
        <translation>キャッシュとスレッド</translation>
    </message>
    <message>
        <source>Frame Playback Cache</source>
        <translation>フレーム再生キャッシュ</translation>
    </message>
    <message>
        <source>100 MB</source>
        <translation>100 MB</translation>
    </message>
    <message>
        <source>Video Playback Cache</source>
        <translation>ビデオ再生キャッシュ</translation>
    </message>
    <message>
        <source>OTIO Playback Cache</source>
        <translation>OTIO 再生キャッシュ</translation>
    </message>
    <message>
        <source>100MB</source>
        <translation>100MB</translation>
    </message>
    <message>
        <source>Read Behind Frames</source>
        <translation>後方読み込みフレーム数</translation>
    </message>
    <message>
        <source>Frame Playback Thread Usage</source>
        <translation>フレーム再生のスレッド使用量</translation>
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
        <translation>ビデオ再生のスレッド使用量</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>タイムライン</translation>
    </message>
    <message>
        <source>Visual Timeline</source>
        <translation>ビジュアルタイムライン</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Minimal</source>
        <translation>ミニマル</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>フル</translation>
    </message>
    <message>
        <source>Show in fullscreen</source>
        <translation>フルスクリーンで表示</translation>
    </message>
    <message>
        <source>Scroll to current frame</source>
        <translation>現在のフレームまでスクロール</translation>
    </message>
    <message>
        <source>Show thumbnails</source>
        <translation>サムネイルを表示</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>サムネイルのサイズ</translation>
    </message>
    <message>
        <source>Minimal Timeline</source>
        <translation>ミニマルタイムライン</translation>
    </message>
    <message>
        <source>Fullscreen Timeline</source>
        <translation>フルスクリーンのタイムライン</translation>
    </message>
    <message>
        <source> Controls display time</source>
        <translation> コントロールの表示時間</translation>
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
        <translation>その他</translation>
    </message>
    <message>
        <source>Enable scrub preview frames</source>
        <translation>スクラブ時のプレビューフレームを有効にする</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>接続テスト</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Web サイト</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Sync Server</source>
        <translation>同期サーバー</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>プロキシ</translation>
    </message>
    <message>
        <source>Connect via a proxy</source>
        <translation>プロキシ経由で接続</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>サーバー：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>ポート：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Proxy authentication, leave blank if not required.</source>
        <translation>プロキシ認証（不要な場合は空欄のまま）。</translation>
    </message>
    <message>
        <source>Servers</source>
        <translation>サーバー</translation>
    </message>
    <message>
        <source>Alternate Sync Server</source>
        <translation>代替同期サーバー</translation>
    </message>
    <message>
        <source>Server Url:</source>
        <translation>サーバー URL：</translation>
    </message>
    <message>
        <source>Protocol:</source>
        <translation>プロトコル：</translation>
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
        <translation>代替 Web サーバー</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save Frame</source>
        <translation>フレームの保存</translation>
    </message>
    <message>
        <source>Frame Format</source>
        <translation>フレームのフォーマット</translation>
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
        <translation>スケール</translation>
    </message>
    <message>
        <source>Frame Location</source>
        <translation>フレームの保存先</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>変更</translation>
    </message>
    <message>
        <source>Save With Tracing If Enabled</source>
        <translation>トレースが有効なら一緒に保存</translation>
    </message>
    <message>
        <source>Folder Name Date Format</source>
        <translation>フォルダー名の日付形式</translation>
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
        <translation>自動保存</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>モード</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>File Retention</source>
        <translation>ファイルの保持</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Incremental</source>
        <translation>連番</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Files Location</source>
        <translation>ファイルの場所</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Include timecode in PDF</source>
        <translation>PDF にタイムコードを含める</translation>
    </message>
    <message>
        <source>Include feet in PDF</source>
        <translation>PDF にフィートを含める</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Audio Waveform Image</source>
        <translation>オーディオ波形画像</translation>
    </message>
    <message>
        <source>Combine Channels</source>
        <translation>チャンネルを結合</translation>
    </message>
    <message>
        <source>Separate Channels</source>
        <translation>チャンネルを分離</translation>
    </message>
    <message>
        <source>Audio Device</source>
        <translation>オーディオデバイス</translation>
    </message>
    <message>
        <source>Image Sequences</source>
        <translation>画像シーケンス</translation>
    </message>
    <message>
        <source>No audio</source>
        <translation>オーディオなし</translation>
    </message>
    <message>
        <source>Do not use an audio file with image sequences.</source>
        <translation>画像シーケンスにオーディオファイルを使用しません。</translation>
    </message>
    <message>
        <source>Base name</source>
        <translation>ベース名</translation>
    </message>
    <message>
        <source>Search for an audio file with the same base name as the image sequence.</source>
        <translation>画像シーケンスと同じベース名のオーディオファイルを検索します。</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Specify the name of an audio file. The file name is relative to the location of the image sequence.</source>
        <translation>オーディオファイルの名前を指定します。ファイル名は画像シーケンスの場所からの相対パスです。</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Use the first audio file found in the specified directory. The directory is relative to the location of the image sequence.</source>
        <translation>指定したフォルダーで最初に見つかったオーディオファイルを使用します。フォルダーは画像シーケンスの場所からの相対パスです。</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>Filter Keyboard Shortcuts</source>
        <translation>キーボードショートカットを絞り込む</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>デバッグ</translation>
    </message>
    <message>
        <source>Render PDFs using Qt</source>
        <translation>Qt で PDF をレンダリング</translation>
    </message>
    <message>
        <source>Encode PDFs using WebEngine</source>
        <translation>WebEngine で PDF をエンコード</translation>
    </message>
    <message>
        <source>Use curl for all transfers</source>
        <translation>すべての転送で curl を使用</translation>
    </message>
    <message>
        <source>Disable multipart upload</source>
        <translation>マルチパートアップロードを無効にする</translation>
    </message>
    <message>
        <source>Disable multipart download</source>
        <translation>マルチパートダウンロードを無効にする</translation>
    </message>
    <message>
        <source>Disable random access cipher</source>
        <translation>ランダムアクセス暗号を無効にする</translation>
    </message>
    <message>
        <source>Disable saveframe</source>
        <translation>フレームの保存を無効にする</translation>
    </message>
    <message>
        <source>Disable blackmagic</source>
        <translation>Blackmagic を無効にする</translation>
    </message>
    <message>
        <source>Exclude windows from screen capture</source>
        <translation>画面キャプチャからウィンドウを除外</translation>
    </message>
    <message>
        <source>Show Mirelo error codes</source>
        <translation>Mirelo のエラーコードを表示</translation>
    </message>
    <message>
        <source>Show Mirelo Log</source>
        <translation>Mirelo ログを表示</translation>
    </message>
    <message>
        <source>File Transfers</source>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Download location</source>
        <translation>ダウンロード先</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>ニアレストネイバー</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>リニア</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>フォルダーを選択</translation>
    </message>
    <message>
        <source>In Progress</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Minute</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>デフォルトに戻す</translation>
    </message>
    <message>
        <source>Are you sure you want to restore the default keyboard shortcuts.</source>
        <translation>キーボードショートカットをデフォルトに戻してもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Unsaved Settings</source>
        <translation>未保存の設定</translation>
    </message>
    <message>
        <source>You have some unsaved transfer settings. If you continue these unsaved settings will be lost.

Are you sure you want to continue?</source>
        <translation>保存されていない転送設定があります。続行すると、これらの設定は失われます。

続行してもよろしいですか？</translation>
    </message>
    <message>
        <source>Delete File Transfer Accounts</source>
        <translation>ファイル転送アカウントを削除</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected file transfer accounts</source>
        <translation>選択したファイル転送アカウントを削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>Unable to delete file transfer accounts</source>
        <translation>ファイル転送アカウントを削除できません</translation>
    </message>
    <message>
        <source>Some of the selected accounts could not be deleted as they have set to read only by your admin</source>
        <translation>選択したアカウントの一部は管理者によって読み取り専用に設定されているため、削除できませんでした</translation>
    </message>
</context>
<context>
    <name>ProgramModule</name>
    <message>
        <source>%1: no such file</source>
        <translation>%1：ファイルがありません</translation>
    </message>
    <message>
        <source>%1: made by another build of the program</source>
        <translation>%1：このプログラムの別のビルドで作成されています</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>PDF Export</source>
        <translation>PDF の書き出し</translation>
    </message>
    <message>
        <source>Could not write the PDF file &apos;%1&apos;.</source>
        <translation>PDF ファイル「%1」を書き込めませんでした。</translation>
    </message>
    <message>
        <source>These files given to the program could not be opened:
</source>
        <translation>プログラムに渡された次のファイルを開けませんでした：
</translation>
    </message>
    <message>
        <source>Files Not Opened</source>
        <translation>ファイルを開けませんでした</translation>
    </message>
    <message>
        <source>session files cannot be opened</source>
        <translation>セッションファイルは開けません</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The following files could not be added to the session as they already exist.</source>
        <translation>次のファイルは既に存在するため、セッションに追加できませんでした。</translation>
    </message>
    <message>
        <source>The following files could not be added as no valid files could be found in any components</source>
        <translation>どのコンポーネントにも有効なファイルが見つからないため、次のファイルを追加できませんでした</translation>
    </message>
    <message>
        <source>Are you sure you want to close?</source>
        <translation>終了してもよろしいですか？</translation>
    </message>
    <message>
        <source>Unsaved Settings</source>
        <translation>未保存の設定</translation>
    </message>
    <message>
        <source>You have some unsaved settings. If you continue these unsaved settings will be lost.

Are you sure you want to continue?</source>
        <translation>保存されていない設定があります。続行すると、これらの設定は失われます。

続行してもよろしいですか？</translation>
    </message>
    <message>
        <source>Saving Session</source>
        <translation>セッションを保存しています</translation>
    </message>
    <message>
        <source>Your session has been saved</source>
        <translation>セッションを保存しました</translation>
    </message>
    <message>
        <source>Playspeed changed to %1 fps</source>
        <translation>再生速度を %1 fps に変更しました</translation>
    </message>
    <message>
        <source>Page %1 of &apos;%2&apos; is too large to show (%3 x %4 points).</source>
        <translation>「%2」の %1 ページは大きすぎて表示できません（%3 x %4 ポイント）。</translation>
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
        <translation>セッションキーをコピーしました</translation>
    </message>
    <message>
        <source>The session key has been copied to the clipboard.</source>
        <translation>セッションキーをクリップボードにコピーしました。</translation>
    </message>
    <message>
        <source>Loopback Address Error</source>
        <translation>ループバックアドレスのエラー</translation>
    </message>
    <message>
        <source>Server address cannot be a loopback address.</source>
        <translation>サーバーのアドレスにループバックアドレスは使用できません。</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>ファイルが空です</translation>
    </message>
    <message>
        <source>it is not a session file (%1)</source>
        <translation>セッションファイルではありません（%1）</translation>
    </message>
    <message>
        <source>Load Session</source>
        <translation>セッションを読み込む</translation>
    </message>
    <message>
        <source>Could not open the session &apos;%1&apos;: %2</source>
        <translation>セッション「%1」を開けませんでした：%2</translation>
    </message>
    <message>
        <source>Flow sites are reached over https only.</source>
        <translation>Flow のサイトには https でのみ接続できます。</translation>
    </message>
    <message>
        <source>every file name for the frame is taken</source>
        <translation>このフレームに使えるファイル名がすべて使用済みです</translation>
    </message>
    <message>
        <source>the frame could not be rendered</source>
        <translation>フレームをレンダリングできませんでした</translation>
    </message>
    <message>
        <source>the item could not be loaded</source>
        <translation>項目を読み込めませんでした</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>the file is written by another writer</source>
        <translation>このファイルは別の書き込み処理が書き込みます</translation>
    </message>
    <message>
        <source>another file took the name meanwhile</source>
        <translation>その間に別のファイルがこの名前を使いました</translation>
    </message>
    <message>
        <source>the file is no PDF</source>
        <translation>このファイルは PDF ではありません</translation>
    </message>
    <message>
        <source>the PDF is incomplete</source>
        <translation>PDF が不完全です</translation>
    </message>
    <message>
        <source>the PDF does not open</source>
        <translation>PDF を開けません</translation>
    </message>
    <message>
        <source>the image does not decode: %1</source>
        <translation>画像をデコードできません：%1</translation>
    </message>
    <message>
        <source>the file does not read back: %1</source>
        <translation>ファイルを読み戻せません：%1</translation>
    </message>
    <message>
        <source>The session could not be written to %1:

%2</source>
        <translation>セッションを %1 に書き込めませんでした：

%2</translation>
    </message>
    <message>
        <source>The unsaved work, autosaved at %1, is in %2</source>
        <translation>%1 に自動保存された未保存の作業は %2 にあります</translation>
    </message>
    <message>
        <source>The sequence &apos;%1&apos; has %2 members, more than the %3 a sequence can have: it was not loaded.</source>
        <translation>シーケンス「%1」には %2 個のメンバーがあり、シーケンスが持てる %3 個を超えているため、読み込まれませんでした。</translation>
    </message>
    <message>
        <source>Loading the session &apos;%1&apos;</source>
        <translation>セッション「%1」を読み込んでいます</translation>
    </message>
    <message>
        <source>%1, frame %2</source>
        <translation>%1、フレーム %2</translation>
    </message>
    <message>
        <source>The file ends at frame %1 of %2</source>
        <translation>ファイルはフレーム %1 で終わっています（全 %2 フレーム）</translation>
    </message>
    <message>
        <source>Closing %1</source>
        <translation>%1 を終了します</translation>
    </message>
    <message>
        <source>Files (%1)</source>
        <translation>ファイル (%1)</translation>
    </message>
    <message>
        <source>The PDF file %1 did not open within %2 s.</source>
        <translation>PDF ファイル %1 が %2 秒以内に開きませんでした。</translation>
    </message>
    <message>
        <source>The PDF file %1 could not be opened: the PDF library crashed.</source>
        <translation>PDF ファイル %1 を開けませんでした: PDF ライブラリがクラッシュしました。</translation>
    </message>
    <message>
        <source>The PDF file %1 could not be opened: %2.</source>
        <translation>PDF ファイル %1 を開けませんでした: %2。</translation>
    </message>
    <message>
        <source>the helper gave no reason</source>
        <translation>補助プログラムは理由を返しませんでした</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Transfer Accounts</source>
        <translation>転送アカウント</translation>
    </message>
</context>
<context>
    <name>Reviziz</name>
    <message>
        <source>Connection Dropped</source>
        <translation>接続が切断されました</translation>
    </message>
    <message>
        <source>The connection between you and the server has droppped.</source>
        <translation>サーバーとの接続が切断されました。</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>再接続</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>This review session is full</source>
        <translation>このレビューセッションは参加人数の上限に達しています</translation>
    </message>
    <message>
        <source>This sync session has reached the maximum number of participants. You&apos;ll be able to join once there&apos;s space.</source>
        <translation>この同期セッションは参加者数の上限に達しています。空きができると参加できます。</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>接続エラー</translation>
    </message>
</context>
<context>
    <name>S3TransferAccountWidget</name>
    <message>
        <source>Bucket:</source>
        <translation>バケット：</translation>
    </message>
    <message>
        <source>Region:</source>
        <translation>リージョン：</translation>
    </message>
    <message>
        <source>Key ID:</source>
        <translation>キー ID：</translation>
    </message>
    <message>
        <source>Secret Access Key:</source>
        <translation>シークレットアクセスキー：</translation>
    </message>
</context>
<context>
    <name>SaveFrameController</name>
    <message>
        <source>Error Saving Frame</source>
        <translation>フレームの保存エラー</translation>
    </message>
    <message>
        <source>Unable To Export Encrypted Frames</source>
        <translation>暗号化されたフレームを書き出せません</translation>
    </message>
    <message>
        <source>Some or all annotated frames could not be saved as you do not have permission to export encrypted frames.</source>
        <translation>暗号化されたフレームを書き出す権限がないため、アノテーション付きフレームの一部またはすべてを保存できませんでした。</translation>
    </message>
    <message>
        <source>The frame could not be saved as %1:

%2</source>
        <translation>フレームを %1 として保存できませんでした：

%2</translation>
    </message>
    <message>
        <source>The export stopped there: no frame was saved.</source>
        <translation>書き出しはここで止まりました：フレームは保存されていません。</translation>
    </message>
    <message numerus="yes">
        <source>The export stopped there, having saved %n frame(s):</source>
        <translation>
            <numerusform>書き出しはここで止まりました。保存したフレームは %n 枚です：</numerusform>
        </translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>ほか %1 件</translation>
    </message>
    <message>
        <source>Saving Frame</source>
        <translation>フレームを保存しています</translation>
    </message>
    <message numerus="yes">
        <source>%n frame(s) could not be read from the media and were not saved:</source>
        <translation>
            <numerusform>%n フレームをメディアから読み込めず、保存されませんでした:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n frame(s) were saved.</source>
        <translation>
            <numerusform>%n フレームを保存しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>The save frame folder does not exist.

%1</source>
        <translation>フレームの保存先フォルダーが存在しません。

%1</translation>
    </message>
</context>
<context>
    <name>SaveFrameDoneDialog</name>
    <message>
        <source>Export PDF</source>
        <translation>PDF を書き出し</translation>
    </message>
    <message>
        <source>The PDF has been successfully exported to:</source>
        <translation>PDF を次の場所に書き出しました：</translation>
    </message>
    <message>
        <source>Saved Frame</source>
        <translation>フレームを保存しました</translation>
    </message>
    <message>
        <source>The current frame has been successfully saved to:</source>
        <translation>現在のフレームを次の場所に保存しました：</translation>
    </message>
    <message>
        <source>Saved Frames</source>
        <translation>フレームを保存しました</translation>
    </message>
    <message>
        <source>Your frames have been successfully saved to:</source>
        <translation>フレームを次の場所に保存しました：</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>The folder could not be opened:

%1</source>
        <translation>フォルダーを開けませんでした：

%1</translation>
    </message>
</context>
<context>
    <name>ScriptDialog</name>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>Add New Tab</source>
        <translation>新しいタブを追加</translation>
    </message>
    <message>
        <source>Rename Current Tab</source>
        <translation>現在のタブの名前を変更</translation>
    </message>
    <message>
        <source>Load Script</source>
        <translation>スクリプトを読み込む</translation>
    </message>
    <message>
        <source>Save Script</source>
        <translation>スクリプトを保存</translation>
    </message>
    <message>
        <source>Save Script As</source>
        <translation>名前を付けてスクリプトを保存</translation>
    </message>
    <message>
        <source>Recent Scripts</source>
        <translation>最近使ったスクリプト</translation>
    </message>
    <message>
        <source>Load test UI Script</source>
        <translation>テスト UI スクリプトを読み込む</translation>
    </message>
    <message>
        <source>Load Tetris Script</source>
        <translation>テトリススクリプトを読み込む</translation>
    </message>
    <message>
        <source>Show Whitespace</source>
        <translation>空白文字を表示</translation>
    </message>
    <message>
        <source>Find and Replace</source>
        <translation>検索と置換</translation>
    </message>
    <message>
        <source>Clear Current Script Window</source>
        <translation>現在のスクリプトウィンドウをクリア</translation>
    </message>
    <message>
        <source>Clear Console Window</source>
        <translation>コンソールウィンドウをクリア</translation>
    </message>
    <message>
        <source>Clear console window on run</source>
        <translation>実行時にコンソールウィンドウをクリア</translation>
    </message>
    <message>
        <source>Reset Python</source>
        <translation>Python をリセット</translation>
    </message>
    <message>
        <source>Clear Recent Scripts</source>
        <translation>最近使ったスクリプトをクリア</translation>
    </message>
    <message>
        <source>Scripting</source>
        <translation>スクリプト</translation>
    </message>
    <message>
        <source>The Python interpreter could not be started (%1). Scripts cannot run; &quot;Reset Python&quot; tries again.
</source>
        <translation>Python インタープリターを起動できませんでした（%1）。スクリプトは実行できません。「Python をリセット」で再試行します。
</translation>
    </message>
    <message>
        <source>Are you sure you want to reset the python interpreter?</source>
        <translation>Python インタープリターをリセットしてもよろしいですか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Output ...</source>
        <translation>出力 ...</translation>
    </message>
    <message>
        <source>File options</source>
        <translation>ファイルのオプション</translation>
    </message>
    <message>
        <source>Edit options</source>
        <translation>編集のオプション</translation>
    </message>
    <message>
        <source>Change indent</source>
        <translation>インデントを変更</translation>
    </message>
    <message>
        <source>Change font</source>
        <translation>フォントを変更</translation>
    </message>
    <message>
        <source>Run script</source>
        <translation>スクリプトを実行</translation>
    </message>
    <message>
        <source>New Tab</source>
        <translation>新しいタブ</translation>
    </message>
    <message>
        <source>New Script Tab</source>
        <translation>新しいスクリプトタブ</translation>
    </message>
    <message>
        <source>Enter aname for new script tab</source>
        <translation>新しいスクリプトタブの名前を入力してください</translation>
    </message>
    <message>
        <source>Rename Script Tab</source>
        <translation>スクリプトタブの名前を変更</translation>
    </message>
    <message>
        <source>Enter a new name for the current script tab</source>
        <translation>現在のスクリプトタブの新しい名前を入力してください</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>変更を保存</translation>
    </message>
    <message>
        <source>Do you want to save the changes made to &quot;%1&quot;</source>
        <translation>「%1」への変更を保存しますか</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>保存しない</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do you want to overwrite the contents of the current script window, or create a new script window?</source>
        <translation>現在のスクリプトウィンドウの内容を上書きしますか、それとも新しいスクリプトウィンドウを作成しますか？</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Create new</source>
        <translation>新規作成</translation>
    </message>
    <message>
        <source>Load Recent Script</source>
        <translation>最近使ったスクリプトを読み込む</translation>
    </message>
    <message>
        <source>Error Loading Script</source>
        <translation>スクリプトの読み込みエラー</translation>
    </message>
    <message>
        <source>Saving Script</source>
        <translation>スクリプトを保存しています</translation>
    </message>
    <message>
        <source>Clear Script Window</source>
        <translation>スクリプトウィンドウをクリア</translation>
    </message>
    <message>
        <source>Are you sure you want to clear the current script window?</source>
        <translation>現在のスクリプトウィンドウをクリアしてもよろしいですか？</translation>
    </message>
    <message>
        <source>The following script could not be loaded:
%1</source>
        <translation>次のスクリプトを読み込めませんでした：
%1</translation>
    </message>
    <message>
        <source>Error saving script to
%1</source>
        <translation>スクリプトを保存できませんでした：
%1</translation>
    </message>
    <message>
        <source>Your script has been saved to
%1</source>
        <translation>スクリプトを次の場所に保存しました：
%1</translation>
    </message>
</context>
<context>
    <name>SequenceDialog</name>
    <message>
        <source>A handle can not be negative.</source>
        <translation>ハンドルを負の値にすることはできません。</translation>
    </message>
    <message>
        <source>The in handle is longer than the movie.</source>
        <translation>イン側ハンドルがムービーより長くなっています。</translation>
    </message>
    <message>
        <source>The handles leave no frame of the movie.</source>
        <translation>ハンドルによりムービーのフレームが残りません。</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>シーケンス</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>In Handle</source>
        <translation>イン側ハンドル</translation>
    </message>
    <message>
        <source>Out Handle</source>
        <translation>アウト側ハンドル</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>ノート</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上へ移動</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下へ移動</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Add from playlist</source>
        <translation>プレイリストから追加</translation>
    </message>
    <message>
        <source>Export Sequence</source>
        <translation>シーケンスを書き出し</translation>
    </message>
    <message>
        <source>Create Sequence</source>
        <translation>シーケンスを作成</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Update Sequence</source>
        <translation>シーケンスを更新</translation>
    </message>
    <message>
        <source>The sequence could not be written.</source>
        <translation>シーケンスを書き込めませんでした。</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Downloading: left out of the sequence.</source>
        <translation>ダウンロード中：シーケンスから除外されました。</translation>
    </message>
    <message>
        <source>No local file: left out of the sequence.</source>
        <translation>ローカルファイルなし：シーケンスから除外されました。</translation>
    </message>
    <message>
        <source>Also in %1: its handles are the same there.</source>
        <translation>%1 にも含まれています：そこでのハンドルも同じです。</translation>
    </message>
    <message>
        <source>The sequence is no longer in the playlist.</source>
        <translation>シーケンスはプレイリストにありません。</translation>
    </message>
    <message>
        <source>The sequence has no member that can play.</source>
        <translation>シーケンスに再生できるメンバーがありません。</translation>
    </message>
    <message>
        <source>1 member, %1 frames at %2 fps</source>
        <translation>1 メンバー、%1 フレーム（%2 fps）</translation>
    </message>
    <message>
        <source>%1 members, %2 frames at %3 fps</source>
        <translation>%1 メンバー、%2 フレーム（%3 fps）</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>レート</translation>
    </message>
    <message>
        <source>In</source>
        <translation>イン</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>アウト</translation>
    </message>
    <message>
        <source>The file is no longer on disk: left out of the sequence.</source>
        <translation>ファイルがディスク上にありません：シーケンスから除外されました。</translation>
    </message>
</context>
<context>
    <name>SessionInviteDialog</name>
    <message>
        <source>Session Invite</source>
        <translation>セッションへの招待</translation>
    </message>
    <message>
        <source>Give the following information to whomever you would like to join this sync session.</source>
        <translation>この同期セッションに参加してほしい人に、次の情報を伝えてください。</translation>
    </message>
    <message>
        <source>Copy session information to the clipboard</source>
        <translation>セッション情報をクリップボードにコピー</translation>
    </message>
    <message>
        <source>Session Key:</source>
        <translation>セッションキー：</translation>
    </message>
    <message>
        <source>Copy session key</source>
        <translation>セッションキーをコピー</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Reveal password</source>
        <translation>パスワードを表示</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>オフライン</translation>
    </message>
    <message>
        <source>Session Key And Password Copied</source>
        <translation>セッションキーとパスワードをコピーしました</translation>
    </message>
    <message>
        <source>The session key and password have been copied to the clipboard.</source>
        <translation>セッションキーとパスワードをクリップボードにコピーしました。</translation>
    </message>
</context>
<context>
    <name>SessionPasswordDialog</name>
    <message>
        <source>Session Password</source>
        <translation>セッションパスワード</translation>
    </message>
    <message>
        <source>Set a password your guests must enter to join this session</source>
        <translation>ゲストがこのセッションに参加するときに入力するパスワードを設定します</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Save Password</source>
        <translation>パスワードを保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>A password is required to join this session</source>
        <translation>このセッションに参加するにはパスワードが必要です</translation>
    </message>
    <message>
        <source>The password you entered is incorrect.</source>
        <translation>入力したパスワードが正しくありません。</translation>
    </message>
    <message>
        <source>Invalid Session Password</source>
        <translation>無効なセッションパスワード</translation>
    </message>
    <message>
        <source>Session passwords must be between 5 and 15 characters long, and not contain any spaces</source>
        <translation>セッションパスワードは 5～15 文字で、スペースを含まないようにしてください</translation>
    </message>
</context>
<context>
    <name>Shotgun</name>
    <message>
        <source>Adding version to Korvala...</source>
        <translation>Korvala にバージョンを追加しています...</translation>
    </message>
    <message>
        <source>Exporting Notes to Flow</source>
        <translation>Flow にノートを書き出しています</translation>
    </message>
    <message>
        <source>Flow Publish Error</source>
        <translation>Flow のパブリッシュエラー</translation>
    </message>
    <message>
        <source>Some of the notes and annotations could not be published to Flow.</source>
        <translation>一部のノートとアノテーションを Flow にパブリッシュできませんでした。</translation>
    </message>
    <message>
        <source>Flow Notes</source>
        <translation>Flow のノート</translation>
    </message>
    <message>
        <source>All notes have been successfully published to Flow.</source>
        <translation>すべてのノートを Flow にパブリッシュしました。</translation>
    </message>
    <message>
        <source>Sequence %1 was not completed: shot %2 has no cut, version or media.</source>
        <translation>シーケンス %1 は完成していません：ショット %2 にカット、バージョン、メディアがありません。</translation>
    </message>
</context>
<context>
    <name>Shotgun2FADialog</name>
    <message>
        <source>Two-Factor Authentication is required to verify your identity.</source>
        <translation>本人確認のため 2 要素認証が必要です。</translation>
    </message>
    <message>
        <source>Enter the 6-digit code generated by Google Authenticator</source>
        <translation>Google Authenticator で生成された 6 桁のコードを入力してください</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Flow Two Factor Authentication</source>
        <translation>Flow の 2 要素認証</translation>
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
        <translation> - プロジェクト</translation>
    </message>
    <message>
        <source> - Versions</source>
        <translation> - バージョン</translation>
    </message>
    <message>
        <source> - Versions, Playlists, or Sequences</source>
        <translation> - バージョン、プレイリスト、シーケンス</translation>
    </message>
    <message>
        <source> - Sequences</source>
        <translation> - シーケンス</translation>
    </message>
    <message>
        <source> - Shots</source>
        <translation> - ショット</translation>
    </message>
    <message>
        <source> - Playlists</source>
        <translation> - プレイリスト</translation>
    </message>
    <message>
        <source> - Version</source>
        <translation> - バージョン</translation>
    </message>
</context>
<context>
    <name>ShotgunDoubleClickImageLabel</name>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>ShotgunEditNoteDialog</name>
    <message>
        <source>Edit Note</source>
        <translation>ノートを編集</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>ノート</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>ShotgunFileServeAttachmentDialog</name>
    <message>
        <source>Flow File Serve Attachment Test</source>
        <translation>Flow ファイル配信の添付ファイルテスト</translation>
    </message>
    <message>
        <source>Project Id</source>
        <translation>プロジェクト ID</translation>
    </message>
    <message>
        <source>Version Id</source>
        <translation>バージョン ID</translation>
    </message>
    <message>
        <source>Attachmed Id</source>
        <translation>添付ファイル ID</translation>
    </message>
    <message>
        <source>Add To Korvala</source>
        <translation>Korvala に追加</translation>
    </message>
    <message>
        <source>Version Added to Flow with URL:</source>
        <translation>Flow にバージョンを追加しました。URL：</translation>
    </message>
</context>
<context>
    <name>ShotgunList</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Page 1/1</source>
        <translation>1/1 ページ</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Page %1/%2</source>
        <translation>%1/%2 ページ</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Sort By Name</source>
        <translation>名前で並べ替え</translation>
    </message>
    <message>
        <source>Sort By Date</source>
        <translation>日付で並べ替え</translation>
    </message>
    <message>
        <source>Sort By Status</source>
        <translation>ステータスで並べ替え</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellSequence</name>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellShot</name>
    <message>
        <source>Cut In:</source>
        <translation>カットイン：</translation>
    </message>
    <message>
        <source>Cut Out:</source>
        <translation>カットアウト：</translation>
    </message>
    <message>
        <source>Cut Order:</source>
        <translation>カット順：</translation>
    </message>
    <message>
        <source>Current Version</source>
        <translation>現在のバージョン</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellVersion</name>
    <message>
        <source>Someone</source>
        <translation>誰か</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
</context>
<context>
    <name>ShotgunListCellVersionPlayList</name>
    <message>
        <source>Versions</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Playlists</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Sequences</source>
        <translation>シーケンス</translation>
    </message>
    <message>
        <source>Update In Progress</source>
        <translation>更新中</translation>
    </message>
    <message>
        <source>An update is in progress, please try again in a few seconds.</source>
        <translation>更新中です。数秒後にもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>ShotgunLogin</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Server Url</source>
        <translation>サーバー URL</translation>
    </message>
    <message>
        <source>Script Name</source>
        <translation>スクリプト名</translation>
    </message>
    <message>
        <source>API Key</source>
        <translation>API キー</translation>
    </message>
    <message>
        <source>Autodesk ID</source>
        <translation>Autodesk ID</translation>
    </message>
    <message>
        <source>Legacy</source>
        <translation>レガシー</translation>
    </message>
    <message>
        <source>Desktop App</source>
        <translation>デスクトップアプリ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Script User</source>
        <translation>スクリプトユーザー</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Flow Desktop App Login Error</source>
        <translation>Flow デスクトップアプリのログインエラー</translation>
    </message>
    <message>
        <source>Please install and login via the Flow desktop app</source>
        <translation>Flow デスクトップアプリをインストールしてログインしてください</translation>
    </message>
    <message>
        <source>Flow Desktop App Login</source>
        <translation>Flow デスクトップアプリでログイン</translation>
    </message>
    <message>
        <source>The Flow desktop app&apos;s sign-in in &quot;%1&quot; is not for &quot;%2&quot; alone. Send its session token to %2?</source>
        <translation>「%1」にある Flow デスクトップアプリのサインインは「%2」専用ではありません。セッショントークンを %2 に送信しますか？</translation>
    </message>
    <message>
        <source>Use It</source>
        <translation>使用する</translation>
    </message>
</context>
<context>
    <name>ShotgunOwnershipChangeDialog</name>
    <message>
        <source>Files hosted in Flow use URLs with an expiry date. If a URL expires the URL can no longer be used to download the file. Someone in the session therefore needs to be connected to Flow so these URLs can be refreshed.</source>
        <translation>Flow 上のファイルには有効期限付きの URL が使われます。URL の期限が切れると、その URL でファイルをダウンロードできなくなります。そのため、URL を更新できるよう、セッション内の誰かが Flow に接続している必要があります。</translation>
    </message>
    <message>
        <source>Your host Id is </source>
        <translation>あなたのホスト ID： </translation>
    </message>
    <message>
        <source>The following users will automatically refresh Flow&apos;s URLs. </source>
        <translation>次のユーザーが Flow の URL を自動的に更新します。 </translation>
    </message>
    <message>
        <source>Host Id</source>
        <translation>ホスト ID</translation>
    </message>
    <message>
        <source>File Count</source>
        <translation>ファイル数</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>You can take &quot;Ownership&quot; of the files that belong to your instance of Flow and you will be the person who automatically refreshes the URLs.</source>
        <translation>自分の Flow インスタンスに属するファイルの「所有権」を取得すると、自分が URL を自動的に更新する担当になります。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Take Ownership</source>
        <translation>所有権を取得</translation>
    </message>
    <message>
        <source>Flow File Ownership</source>
        <translation>Flow ファイルの所有権</translation>
    </message>
    <message>
        <source> (You)</source>
        <translation> （あなた）</translation>
    </message>
    <message>
        <source>No Owner</source>
        <translation>オーナーなし</translation>
    </message>
    <message>
        <source>Flow Ownership Change Error</source>
        <translation>Flow の所有権変更エラー</translation>
    </message>
    <message>
        <source>You are currently not logged into Flow</source>
        <translation>現在 Flow にログインしていません</translation>
    </message>
    <message>
        <source>Flow file ownership changes</source>
        <translation>Flow ファイルの所有権の変更</translation>
    </message>
    <message>
        <source>No media item(s) changed ownership</source>
        <translation>所有権が変更されたメディア項目はありません</translation>
    </message>
    <message>
        <source>Your host Id is %1</source>
        <translation>あなたのホスト ID：%1</translation>
    </message>
    <message>
        <source>%1 media item(s) changed ownership</source>
        <translation>%1 件のメディア項目の所有権が変更されました</translation>
    </message>
</context>
<context>
    <name>ShotgunPreferencesDialog</name>
    <message>
        <source>Flow Preferences</source>
        <translation>Flow の環境設定</translation>
    </message>
    <message>
        <source>Server Name</source>
        <translation>サーバー名</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>サーバー：</translation>
    </message>
    <message>
        <source>Username or script Name:</source>
        <translation>ユーザー名またはスクリプト名：</translation>
    </message>
    <message>
        <source>Username or Script name</source>
        <translation>ユーザー名またはスクリプト名</translation>
    </message>
    <message>
        <source>Password or API key:</source>
        <translation>パスワードまたは API キー：</translation>
    </message>
    <message>
        <source>Password or API Key</source>
        <translation>パスワードまたは API キー</translation>
    </message>
    <message>
        <source>Autodesk ID</source>
        <translation>Autodesk ID</translation>
    </message>
    <message>
        <source>API Key</source>
        <translation>API キー</translation>
    </message>
    <message>
        <source>Legacy Login</source>
        <translation>レガシーログイン</translation>
    </message>
    <message>
        <source>Desktop App</source>
        <translation>デスクトップアプリ</translation>
    </message>
    <message>
        <source>Login Style:</source>
        <translation>ログイン方法：</translation>
    </message>
    <message>
        <source>Custom Search Field</source>
        <translation>カスタム検索フィールド</translation>
    </message>
    <message>
        <source>25 - Fastest</source>
        <translation>25 - 最速</translation>
    </message>
    <message>
        <source>50 - Fast</source>
        <translation>50 - 高速</translation>
    </message>
    <message>
        <source>75 - Medium</source>
        <translation>75 - 中程度</translation>
    </message>
    <message>
        <source>100 - Slow</source>
        <translation>100 - 低速</translation>
    </message>
    <message>
        <source>200 - Slowest</source>
        <translation>200 - 最低速</translation>
    </message>
    <message>
        <source>All Results</source>
        <translation>すべての結果</translation>
    </message>
    <message>
        <source>Entities Per Page:</source>
        <translation>1 ページのエンティティ数：</translation>
    </message>
    <message>
        <source>Download Original File:</source>
        <translation>オリジナルファイルをダウンロード：</translation>
    </message>
    <message>
        <source>Enable Logging:</source>
        <translation>ログを有効にする：</translation>
    </message>
    <message>
        <source>Ignore SSL Warnings</source>
        <translation>SSL の警告を無視</translation>
    </message>
    <message>
        <source>Certificate checks stay on; extra trusted certificates come from the file named by CA_BUNDLE.</source>
        <translation>証明書の検証は有効のままです。追加の信頼済み証明書は CA_BUNDLE で指定したファイルから読み込まれます。</translation>
    </message>
    <message>
        <source>Do Not Refresh Web Hosted Urls</source>
        <translation>Web 上の URL を更新しない</translation>
    </message>
    <message>
        <source>Add  versions only</source>
        <translation>バージョンの追加のみ</translation>
    </message>
    <message>
        <source>Add and remove versions</source>
        <translation>バージョンの追加と削除</translation>
    </message>
    <message>
        <source>Playlist Updates</source>
        <translation>プレイリストの更新</translation>
    </message>
    <message>
        <source>Sequence Name</source>
        <translation>シーケンス名</translation>
    </message>
    <message>
        <source>Default Sequence Group Name</source>
        <translation>シーケンスのデフォルトのグループ名</translation>
    </message>
    <message>
        <source>Auto Delete Downloaded Files:</source>
        <translation>ダウンロードしたファイルを自動削除：</translation>
    </message>
    <message>
        <source>Encrypt Downloaded Files:</source>
        <translation>ダウンロードしたファイルを暗号化：</translation>
    </message>
    <message>
        <source>Watermark Encrypted Files:</source>
        <translation>暗号化ファイルに透かしを入れる：</translation>
    </message>
    <message>
        <source>Watermark Message:</source>
        <translation>透かしのメッセージ：</translation>
    </message>
    <message>
        <source>Watermark Message</source>
        <translation>透かしのメッセージ</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Script User</source>
        <translation>スクリプトユーザー</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
</context>
<context>
    <name>ShotgunPublishDialog</name>
    <message>
        <source>Publish to Flow</source>
        <translation>Flow にパブリッシュ</translation>
    </message>
    <message>
        <source>Link Users To All Notes</source>
        <translation>すべてのノートにユーザーをリンク</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>パブリッシュ</translation>
    </message>
    <message>
        <source>Flow cross domain error</source>
        <translation>Flow のクロスドメインエラー</translation>
    </message>
    <message>
        <source>Some of your files cannot be published as they do not exist within the Flow instance you are currerntly logged into.</source>
        <translation>一部のファイルは、現在ログインしている Flow インスタンスに存在しないため、パブリッシュできません。</translation>
    </message>
    <message>
        <source>Setting up Flow versions</source>
        <translation>Flow のバージョンを設定しています</translation>
    </message>
    <message>
        <source>Unable to publish notes whilst setting up Flow versions, please try again in a moment.</source>
        <translation>Flow のバージョンを設定している間はノートをパブリッシュできません。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>Delete Flow Notes</source>
        <translation>Flow のノートを削除</translation>
    </message>
    <message>
        <source>Publishing will delete the Flow notes you emptied. Do you want to continue?</source>
        <translation>パブリッシュすると、空にした Flow のノートが削除されます。続行しますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Publish To Flow Error</source>
        <translation>Flow へのパブリッシュエラー</translation>
    </message>
    <message>
        <source>There are no notes or annotations to publish back to Flow.</source>
        <translation>Flow にパブリッシュするノートまたはアノテーションがありません。</translation>
    </message>
</context>
<context>
    <name>ShotgunPublishViewCellVersion</name>
    <message>
        <source>This note will:</source>
        <translation>このノートの扱い：</translation>
    </message>
    <message>
        <source>Updating</source>
        <translation>更新中</translation>
    </message>
    <message>
        <source>Publish to new note</source>
        <translation>新しいノートとしてパブリッシュ</translation>
    </message>
    <message>
        <source>Merge with existing note</source>
        <translation>既存のノートと統合</translation>
    </message>
    <message>
        <source>Publish new note</source>
        <translation>新しいノートをパブリッシュ</translation>
    </message>
    <message>
        <source>Merge with note</source>
        <translation>ノートと統合</translation>
    </message>
</context>
<context>
    <name>ShotgunUsersDialog</name>
    <message>
        <source>Flow Users</source>
        <translation>Flow のユーザー</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>ShotgunVersionView</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
    <message>
        <source>Created On 12/12/15</source>
        <translation>作成日 12/12/15</translation>
    </message>
    <message>
        <source>Created by Someone</source>
        <translation>作成者：誰か</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>説明</translation>
    </message>
    <message>
        <source>Created on %1</source>
        <translation>作成日：%1</translation>
    </message>
    <message>
        <source>Created by %1</source>
        <translation>作成者：%1</translation>
    </message>
    <message>
        <source>Status: %1</source>
        <translation>ステータス：%1</translation>
    </message>
</context>
<context>
    <name>ShotgunVersionViewCellNote</name>
    <message>
        <source>TextLabel</source>
        <translation>テキストラベル</translation>
    </message>
    <message>
        <source>Link Users To This Note</source>
        <translation>このノートにユーザーをリンク</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>No Notes</source>
        <translation>ノートなし</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
</context>
<context>
    <name>ShowFrameDialog</name>
    <message>
        <source>Could not load the frame</source>
        <translation>フレームを読み込めませんでした</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Assets</source>
        <translation>アセット</translation>
    </message>
    <message>
        <source>Local Files</source>
        <translation>ローカルファイル</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>v1</source>
        <translation>v1</translation>
    </message>
    <message>
        <source>Sort by date</source>
        <translation>日付で並べ替え</translation>
    </message>
    <message>
        <source>Sort by frame time</source>
        <translation>フレーム時間で並べ替え</translation>
    </message>
    <message>
        <source>Comments Disabled</source>
        <translation>コメントは無効です</translation>
    </message>
    <message>
        <source>Add comment here...</source>
        <translation>ここにコメントを入力...</translation>
    </message>
    <message>
        <source>Post as an internal comment. Visible to logged in users only.</source>
        <translation>内部コメントとして投稿します。ログインしているユーザーにのみ表示されます。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>My Shares</source>
        <translation>自分の共有</translation>
    </message>
    <message>
        <source>Show All Shares</source>
        <translation>すべての共有を表示</translation>
    </message>
    <message>
        <source>Show Active Shares</source>
        <translation>アクティブな共有を表示</translation>
    </message>
    <message>
        <source>Inspector</source>
        <translation>インスペクター</translation>
    </message>
    <message>
        <source>Copy selected or all media metadata to clipboard</source>
        <translation>選択した（またはすべての）メディアメタデータをクリップボードにコピー</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>アノテーション</translation>
    </message>
    <message>
        <source>Show Annotations</source>
        <translation>アノテーションを表示</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Per movie</source>
        <translation>ムービーごと</translation>
    </message>
    <message>
        <source>Per frame</source>
        <translation>フレームごと</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Id</translation>
    </message>
    <message>
        <source>Movie</source>
        <translation>ムービー</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Date Time</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>オーディオチャンネル</translation>
    </message>
    <message>
        <source>Enable Channels</source>
        <translation>チャンネルを有効にする</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>すべてリセット</translation>
    </message>
    <message>
        <source>DisplayStore Context Menu</source>
        <translation>DisplayStore コンテキストメニュー</translation>
    </message>
    <message>
        <source>Delete Selected Annotations</source>
        <translation>選択したアノテーションを削除</translation>
    </message>
    <message>
        <source>Export Selected Annotations</source>
        <translation>選択したアノテーションを書き出し</translation>
    </message>
    <message>
        <source>Copy values only</source>
        <translation>値のみコピー</translation>
    </message>
    <message>
        <source>Copy name and values</source>
        <translation>名前と値をコピー</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the selected annotations. This can not be undone?</source>
        <translation>選択したアノテーションを削除してもよろしいですか？この操作は元に戻せません。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>Copy media metadata to clipboard</source>
        <translation>メディアメタデータをクリップボードにコピー</translation>
    </message>
    <message>
        <source>No media metadata has been selected. Do you wish to copy all names and values to the clipboard?</source>
        <translation>メディアメタデータが選択されていません。すべての名前と値をクリップボードにコピーしますか？</translation>
    </message>
    <message>
        <source>No media metadata has been selected. Do you wish to copy all values to the clipboard?</source>
        <translation>メディアメタデータが選択されていません。すべての値をクリップボードにコピーしますか？</translation>
    </message>
    <message>
        <source>The selected media metadata has been copied to the clipboard</source>
        <translation>選択したメディアメタデータをクリップボードにコピーしました</translation>
    </message>
    <message>
        <source>Search Menu</source>
        <translation>検索メニュー</translation>
    </message>
    <message>
        <source>Use Multi Search</source>
        <translation>複数検索を使用</translation>
    </message>
    <message>
        <source>Use Classic Search</source>
        <translation>クラシック検索を使用</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新しいグループ</translation>
    </message>
    <message>
        <source>Enter a name for the group</source>
        <translation>グループの名前を入力してください</translation>
    </message>
    <message>
        <source>Context menu</source>
        <translation>コンテキストメニュー</translation>
    </message>
    <message>
        <source>Add Local File</source>
        <translation>ローカルファイルを追加</translation>
    </message>
    <message>
        <source>Upload selected files to Mirelo</source>
        <translation>選択したファイルを Mirelo にアップロード</translation>
    </message>
    <message>
        <source>Clear selected transfer status</source>
        <translation>選択した転送状態をクリア</translation>
    </message>
    <message>
        <source>Rename Media</source>
        <translation>メディアの名前を変更</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>Delete Media</source>
        <translation>メディアを削除</translation>
    </message>
    <message>
        <source>Delete Media From Group</source>
        <translation>グループからメディアを削除</translation>
    </message>
    <message>
        <source>Create Sequence</source>
        <translation>シーケンスを作成</translation>
    </message>
    <message>
        <source>Edit Sequence</source>
        <translation>シーケンスを編集</translation>
    </message>
    <message>
        <source>Export Sequence</source>
        <translation>シーケンスを書き出し</translation>
    </message>
    <message>
        <source>Add Movies</source>
        <translation>ムービーを追加</translation>
    </message>
    <message>
        <source>Unable to upload files to Mirelo.</source>
        <translation>Mirelo にファイルをアップロードできません。</translation>
    </message>
    <message>
        <source>To upload files you must first be logged into Mirelo. Do you want to leave this share and log into Mirelo?</source>
        <translation>ファイルをアップロードするには、まず Mirelo にログインする必要があります。この共有から退出して Mirelo にログインしますか？</translation>
    </message>
    <message>
        <source>To upload files to Mirelo you must first be logged into Mirelo.</source>
        <translation>Mirelo にファイルをアップロードするには、まず Mirelo にログインする必要があります。</translation>
    </message>
    <message>
        <source>Add files to Mirelo</source>
        <translation>Mirelo にファイルを追加</translation>
    </message>
    <message>
        <source>The selected files could not be added to Mirelo</source>
        <translation>選択したファイルを Mirelo に追加できませんでした</translation>
    </message>
    <message>
        <source>Enter a new name for this media</source>
        <translation>このメディアの新しい名前を入力してください</translation>
    </message>
    <message>
        <source>Unable To Delete Files</source>
        <translation>ファイルを削除できません</translation>
    </message>
    <message>
        <source>Some files could not be removed from the playlist, as they are currently active in a sequence file.</source>
        <translation>一部のファイルはシーケンスファイルで使用中のため、プレイリストから削除できませんでした。</translation>
    </message>
    <message>
        <source>Download Selected Media</source>
        <translation>選択したメディアをダウンロード</translation>
    </message>
    <message>
        <source>Upload To Server</source>
        <translation>サーバーにアップロード</translation>
    </message>
    <message>
        <source>Add From Server</source>
        <translation>サーバーから追加</translation>
    </message>
    <message>
        <source>Configure Transfer Accounts</source>
        <translation>転送アカウントの設定</translation>
    </message>
    <message>
        <source>File Transfers</source>
        <translation>ファイル転送</translation>
    </message>
    <message>
        <source>Unable To Upload all Selected Files</source>
        <translation>選択したファイルをすべてアップロードすることはできません</translation>
    </message>
    <message>
        <source>Some files could not be uploaded as they are encrypted and will only work on this machine.</source>
        <translation>一部のファイルは暗号化されており、このコンピューターでのみ使用できるため、アップロードできませんでした。</translation>
    </message>
</context>
<context>
    <name>TextEntryDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>TimeCodeDialog</name>
    <message>
        <source>Timecode</source>
        <translation>タイムコード</translation>
    </message>
    <message>
        <source>Apply to all media</source>
        <translation>すべてのメディアに適用</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>時</translation>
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
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Timecode Offset</source>
        <translation>タイムコードのオフセット</translation>
    </message>
    <message>
        <source>Frame count starts at</source>
        <translation>フレームカウントの開始値</translation>
    </message>
</context>
<context>
    <name>TobrikConnectionErrorBox</name>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TobrikPasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>無効なパスワード</translation>
    </message>
</context>
<context>
    <name>TransferAccountWidget</name>
    <message>
        <source>Account Type:</source>
        <translation>アカウントの種類：</translation>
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
        <translation>アカウント名：</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>パス：</translation>
    </message>
    <message>
        <source>Enable logging</source>
        <translation>ログを有効にする</translation>
    </message>
    <message>
        <source>Auto delete remote copy</source>
        <translation>リモートのコピーを自動削除</translation>
    </message>
    <message>
        <source>Encrypt downloaded files</source>
        <translation>ダウンロードしたファイルを暗号化</translation>
    </message>
    <message>
        <source>Watermark encrypted files</source>
        <translation>暗号化ファイルに透かしを入れる</translation>
    </message>
    <message>
        <source>Watermark Message</source>
        <translation>透かしのメッセージ</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>This account has been set to read only by your admin</source>
        <translation>このアカウントは管理者によって読み取り専用に設定されています</translation>
    </message>
    <message>
        <source>Duplicate Account Name</source>
        <translation>アカウント名が重複しています</translation>
    </message>
    <message>
        <source>A file transfer account with this account name already exists. Please select a unique account name.</source>
        <translation>このアカウント名のファイル転送アカウントは既に存在します。別のアカウント名を指定してください。</translation>
    </message>
    <message>
        <source>File Transfer Settings Saved</source>
        <translation>ファイル転送の設定を保存しました</translation>
    </message>
</context>
<context>
    <name>TransferBrowserController</name>
    <message>
        <source>Updating...</source>
        <translation>更新しています...</translation>
    </message>
    <message>
        <source>Error...</source>
        <translation>エラー...</translation>
    </message>
</context>
<context>
    <name>TranslationStrings</name>
    <message>
        <source>All Files</source>
        <translation>すべてのファイル</translation>
    </message>
    <message>
        <source>SHOW PLAYLIST</source>
        <translation>プレイリストを表示</translation>
    </message>
    <message>
        <source>ADD FROM MIRELO</source>
        <translation>MIRELO から追加</translation>
    </message>
    <message>
        <source>Audio Channels</source>
        <translation>オーディオチャンネル</translation>
    </message>
    <message>
        <source>Audio Codec</source>
        <translation>オーディオコーデック</translation>
    </message>
    <message>
        <source>Audio Data Type</source>
        <translation>オーディオデータ型</translation>
    </message>
    <message>
        <source>Audio Duration</source>
        <translation>オーディオの長さ</translation>
    </message>
    <message>
        <source>Audio Sample Rate</source>
        <translation>オーディオサンプルレート</translation>
    </message>
    <message>
        <source>Audio Start Time</source>
        <translation>オーディオ開始時間</translation>
    </message>
    <message>
        <source>Video Codec</source>
        <translation>ビデオコーデック</translation>
    </message>
    <message>
        <source>Video Duration</source>
        <translation>ビデオの長さ</translation>
    </message>
    <message>
        <source>Video Levels</source>
        <translation>ビデオレベル</translation>
    </message>
    <message>
        <source>Video Pixel Aspect Ratio</source>
        <translation>ビデオのピクセルアスペクト比</translation>
    </message>
    <message>
        <source>Video Pixel Type</source>
        <translation>ビデオのピクセルタイプ</translation>
    </message>
    <message>
        <source>Video Resolution</source>
        <translation>ビデオ解像度</translation>
    </message>
    <message>
        <source>Video Speed</source>
        <translation>ビデオ速度</translation>
    </message>
    <message>
        <source>Video Start Time</source>
        <translation>ビデオ開始時間</translation>
    </message>
    <message>
        <source>Timecode</source>
        <translation>タイムコード</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>説明</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Playspeed changed to %1 fps</source>
        <translation>再生速度を %1 fps に変更しました</translation>
    </message>
    <message>
        <source>Enter text here...</source>
        <translation>ここにテキストを入力...</translation>
    </message>
    <message>
        <source>Untitled Account</source>
        <translation>無題のアカウント</translation>
    </message>
    <message>
        <source>Error resolving resumable URL</source>
        <translation>再開可能な URL の解決エラー</translation>
    </message>
    <message>
        <source>Updating...</source>
        <translation>更新しています...</translation>
    </message>
    <message>
        <source>Logging into orvane</source>
        <translation>orvane にログインしています</translation>
    </message>
    <message>
        <source>You have successfully logged into your orvane server.</source>
        <translation>orvane サーバーにログインしました。</translation>
    </message>
    <message>
        <source>Error validating with orvane</source>
        <translation>orvane での検証エラー</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>エラー： </translation>
    </message>
    <message>
        <source>Hash Error</source>
        <translation>ハッシュエラー</translation>
    </message>
    <message>
        <source>Connecting....</source>
        <translation>接続しています....</translation>
    </message>
    <message>
        <source>Error updating page</source>
        <translation>ページの更新エラー</translation>
    </message>
    <message>
        <source>Error connecting to server...</source>
        <translation>サーバーへの接続エラー...</translation>
    </message>
    <message>
        <source>Version error...</source>
        <translation>バージョンエラー...</translation>
    </message>
    <message>
        <source>Some versions are not valid for their cut.</source>
        <translation>一部のバージョンはカットに対して無効です。</translation>
    </message>
    <message>
        <source>Video Rotation</source>
        <translation>ビデオの回転</translation>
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
        <translation>接続中</translation>
    </message>
    <message>
        <source>AWS Max Size Error</source>
        <translation>AWS の最大サイズのエラー</translation>
    </message>
    <message>
        <source>Calculating Hash</source>
        <translation>ハッシュを計算しています</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>アップロードエラー</translation>
    </message>
    <message>
        <source>Waiting Authentication</source>
        <translation>認証を待っています</translation>
    </message>
    <message>
        <source>Authentication Error</source>
        <translation>認証エラー</translation>
    </message>
    <message>
        <source>Aborted</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>Upload complete</source>
        <translation>アップロード完了</translation>
    </message>
</context>
<context>
    <name>UsernamePasswordDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>認証が必要です</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>VexaController</name>
    <message>
        <source>Connection Dropped</source>
        <translation>接続が切断されました</translation>
    </message>
    <message>
        <source>The connection between you and the server has droppped.</source>
        <translation>サーバーとの接続が切断されました。</translation>
    </message>
    <message>
        <source>Connection Error</source>
        <translation>接続エラー</translation>
    </message>
    <message>
        <source>A connection with our sync servers could not be established.</source>
        <translation>同期サーバーに接続できませんでした。</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>ネットワークエラー</translation>
    </message>
    <message>
        <source>Close Sync Session</source>
        <translation>同期セッションを閉じる</translation>
    </message>
    <message>
        <source>Session Joined</source>
        <translation>セッションに参加しました</translation>
    </message>
    <message>
        <source>Leave Sync Session</source>
        <translation>同期セッションから退出</translation>
    </message>
    <message>
        <source>Session Closed</source>
        <translation>セッションが終了しました</translation>
    </message>
    <message>
        <source>This session has been closed.</source>
        <translation>このセッションは終了しました。</translation>
    </message>
    <message>
        <source>This session was closed due to inactivity.</source>
        <translation>このセッションは一定時間操作がなかったため終了しました。</translation>
    </message>
    <message>
        <source>Session Create Failed</source>
        <translation>セッションの作成に失敗しました</translation>
    </message>
    <message>
        <source>Error creating session.</source>
        <translation>セッションの作成エラー。</translation>
    </message>
    <message>
        <source>Session Join Failed</source>
        <translation>セッションへの参加に失敗しました</translation>
    </message>
    <message>
        <source>The session does not exist.</source>
        <translation>このセッションは存在しません。</translation>
    </message>
    <message>
        <source>Session Full</source>
        <translation>参加人数の上限に達しています</translation>
    </message>
    <message>
        <source>This session is full.</source>
        <translation>このセッションは参加人数の上限に達しています。</translation>
    </message>
    <message>
        <source>Becoming a session owner</source>
        <translation>オーナーに切り替えています</translation>
    </message>
    <message>
        <source>You have now become a session owner</source>
        <translation>セッションのオーナーになりました</translation>
    </message>
    <message>
        <source>Error becoming a session owner</source>
        <translation>セッションのオーナーになれませんでした</translation>
    </message>
    <message>
        <source>The username or password is not valid for this session</source>
        <translation>このセッションに対するユーザー名またはパスワードが無効です</translation>
    </message>
    <message>
        <source>You have exceeded your session limit.</source>
        <translation>セッション数の上限を超えました。</translation>
    </message>
    <message>
        <source>Invalid session key.</source>
        <translation>無効なセッションキー。</translation>
    </message>
    <message>
        <source>Error verifying credentials.</source>
        <translation>認証情報の検証エラー。</translation>
    </message>
    <message>
        <source>A network error has occurred, Code:%1
%2</source>
        <translation>ネットワークエラーが発生しました。コード：%1
%2</translation>
    </message>
    <message>
        <source>Session Created %1</source>
        <translation>セッション %1 を作成しました</translation>
    </message>
    <message>
        <source>Error verifying credentials. Code:%1</source>
        <translation>認証情報の検証エラー。コード：%1</translation>
    </message>
</context>
<context>
    <name>Video360Dialog</name>
    <message>
        <source>360 Video</source>
        <translation>360 度ビデオ</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>FOV</source>
        <translation>視野角</translation>
    </message>
    <message>
        <source>90</source>
        <translation>90</translation>
    </message>
    <message>
        <source>There are a number of annotations on this file.</source>
        <translation>このファイルには多数のアノテーションがあります。</translation>
    </message>
    <message>
        <source>Previous Annotation</source>
        <translation>前のアノテーション</translation>
    </message>
    <message>
        <source>Next Annotation</source>
        <translation>次のアノテーション</translation>
    </message>
    <message>
        <source>Alternatively you can cycle though the annotations using the next and previous annotation keyboard shortcut.</source>
        <translation>「次のアノテーション」と「前のアノテーション」のキーボードショートカットで、アノテーションを順に切り替えることもできます。</translation>
    </message>
</context>
<context>
    <name>ViewController</name>
    <message>
        <source>Annotations disabled in compare mode</source>
        <translation>比較モードではアノテーションは無効です</translation>
    </message>
    <message>
        <source>Annotations disabled</source>
        <translation>アノテーションは無効です</translation>
    </message>
</context>
<context>
    <name>WhatIsNewDialog</name>
    <message>
        <source>What&apos;s New</source>
        <translation>新機能</translation>
    </message>
</context>
<context>
    <name>shotgunlistcellplaylist</name>
    <message>
        <source>Add To Session</source>
        <translation>セッションに追加</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::ColorDialog</name>
    <message>
        <source>Color Picker</source>
        <translation>カラーピッカー</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::FileWidget</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Show the file browser</source>
        <translation>ファイルブラウザーを表示</translation>
    </message>
    <message>
        <source>Clear the file</source>
        <translation>ファイルをクリア</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::FloatEditSlider</name>
    <message>
        <source>Reset to the default value</source>
        <translation>デフォルト値に戻す</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::IntEditSlider</name>
    <message>
        <source>Reset to the default value</source>
        <translation>デフォルト値に戻す</translation>
    </message>
</context>
<context>
    <name>vl::qtwidget::SearchWidget</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Clear the search</source>
        <translation>検索をクリア</translation>
    </message>
</context>
</TS>
