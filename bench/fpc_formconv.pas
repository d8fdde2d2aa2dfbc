{ The reference for the converter's benchmark: Free Pascal's own converter, file to file.
  fpc_formconv totext|tobinary IN OUT }
program fpc_formconv;
{$mode objfpc}{$H+}
uses Classes, SysUtils;
var
  Source, Target: TFileStream;
begin
  Source := TFileStream.Create(ParamStr(2), fmOpenRead);
  Target := TFileStream.Create(ParamStr(3), fmCreate);
  try
    if ParamStr(1) = 'totext' then ObjectBinaryToText(Source, Target)
    else ObjectTextToBinary(Source, Target);
  finally
    Target.Free;
    Source.Free;
  end;
end.
