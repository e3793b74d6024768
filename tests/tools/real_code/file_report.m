function file_report(folder, pattern)
%FILE_REPORT Lists the files of a folder that match a pattern, with sizes.
if nargin < 1, folder = pwd; end
if nargin < 2, pattern = '*.m'; end
listing = dir(fullfile(folder, pattern));
if isempty(listing)
    fprintf('No files match %s in %s\n', pattern, folder);
    return;
end
[~, order] = sort([listing.bytes], 'descend');
listing = listing(order);
fid = fopen(fullfile(tempdir, 'report.txt'), 'w');
if fid < 0
    error('file_report:open', 'Cannot open the report file.');
end
cleaner = onCleanup(@() fclose(fid));
for k = 1:numel(listing)
    [~, name, ext] = fileparts(listing(k).name);
    fprintf(fid, '%-30s %10d\n', [name ext], listing(k).bytes);
end
fprintf('%d files written\n', k);
line = '';
fid2 = fopen(fullfile(folder, listing(1).name), 'r');
while ischar(line)
    line = fgetl(fid2);
    if ~ischar(line), break; end
    if startsWith(strtrim(line), '%')
        continue
    end
end
fclose(fid2);
